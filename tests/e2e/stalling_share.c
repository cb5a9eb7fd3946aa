/* A share that stops answering, for the end-to-end tests: a FUSE file system
 * that shows a folder read-only and, while a flag file exists, holds every
 * request it gets until the flag is gone, as a network share whose server
 * went quiet holds its callers.
 *
 * Usage: stalling_share FOLDER FLAG MOUNTPOINT
 * Runs in the foreground until unmounted or killed. The kernel keeps no
 * attribute, name or page of it, so every look at a file reaches it. */
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char *shown_folder;
static const char *stall_flag;

/* Waits while the flag exists: the share has stopped answering. */
static void answer_when_allowed(void)
{
    const struct timespec poll = {0, 20 * 1000 * 1000};
    struct stat flag;
    while (stat(stall_flag, &flag) == 0)
        nanosleep(&poll, NULL);
}

static int shown_path(char *out, const char *path)
{
    return snprintf(out, PATH_MAX, "%s%s", shown_folder, path) < PATH_MAX ? 0 : -ENAMETOOLONG;
}

static void *share_init(struct fuse_conn_info *connection, struct fuse_config *config)
{
    (void)connection;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    config->kernel_cache = 0;
    return NULL;
}

static int share_getattr(const char *path, struct stat *status, struct fuse_file_info *file)
{
    (void)file;
    char real[PATH_MAX];
    answer_when_allowed();
    if (shown_path(real, path) != 0)
        return -ENAMETOOLONG;
    return lstat(real, status) == 0 ? 0 : -errno;
}

static int share_readdir(const char *path, void *buffer, fuse_fill_dir_t fill, off_t offset,
                         struct fuse_file_info *file, enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)file;
    (void)flags;
    char real[PATH_MAX];
    answer_when_allowed();
    if (shown_path(real, path) != 0)
        return -ENAMETOOLONG;
    DIR *folder = opendir(real);
    if (!folder)
        return -errno;
    for (struct dirent *entry; (entry = readdir(folder)) != NULL;)
        fill(buffer, entry->d_name, NULL, 0, 0);
    closedir(folder);
    return 0;
}

static int share_open(const char *path, struct fuse_file_info *file)
{
    char real[PATH_MAX];
    answer_when_allowed();
    if ((file->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    if (shown_path(real, path) != 0)
        return -ENAMETOOLONG;
    const int fd = open(real, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    file->fh = (uint64_t)fd;
    return 0;
}

static int share_read(const char *path, char *buffer, size_t size, off_t offset, struct fuse_file_info *file)
{
    (void)path;
    answer_when_allowed();
    const ssize_t got = pread((int)file->fh, buffer, size, offset);
    return got < 0 ? -errno : (int)got;
}

static int share_release(const char *path, struct fuse_file_info *file)
{
    (void)path;
    close((int)file->fh);
    return 0;
}

static const struct fuse_operations operations = {
    .init = share_init,
    .getattr = share_getattr,
    .readdir = share_readdir,
    .open = share_open,
    .read = share_read,
    .release = share_release,
};

int main(int argc, char *argv[])
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s FOLDER FLAG MOUNTPOINT\n", argv[0]);
        return 2;
    }
    shown_folder = argv[1];
    stall_flag = argv[2];
    char *fuse_arguments[] = {argv[0], "-f", "-o", "fsname=stalling_share", argv[3], NULL};
    return fuse_main(5, fuse_arguments, &operations, NULL);
}
