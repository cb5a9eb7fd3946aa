#!/usr/bin/env bash
# Runs scripts/test-release.sh on the other Debian release, 13 on a Debian 12
# machine and 12 on a Debian 13 one, in a root of that release. The root is
# made with mmdebstrap from this machine's own Debian mirror and kept under
# /var/cache for the next run; scripts/install-deps.sh inside it installs what
# is missing. The root gets its own /proc and a /dev of its own (a tmpfs with
# a few nodes and a private devpts, never the machine's /dev), in a mount and
# PID namespace of its own, so that every mount and every process left over
# ends with the run. The packages come over the machine's network; the build
# and the tests run in a network namespace of their own, with a loopback
# alone: X servers listen on abstract sockets too, which belong to the
# network namespace, so a display started or looked for inside never meets
# one of the machine's. The checkout is bound into the root and built in
# build-debian12/ or build-debian13/. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $(id -u) -ne 0 ]]; then
  exec sudo "$0" "$@"
fi

declare -A release_of=([bookworm]=12 [trixie]=13)
declare -A other_of=([bookworm]=trixie [trixie]=bookworm)
# shellcheck source=/dev/null
here=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [[ -z ${other_of[$here]:-} ]]; then
  echo "The other release's root is made only on Debian 12 or 13; this is '${here:-unknown}'." >&2
  exit 1
fi
other=${other_of[$here]}
release=${release_of[$other]}

# The other suites of this machine's Debian sources, one-line form, one per
# line: "bookworm" becomes "trixie", "bookworm-security" "trixie-security".
# apt itself reads the sources, in whichever of their forms they are written;
# it lists a source's targets once it has fetched its lists.
package_targets() {
  apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages'
}

other_sources() {
  local targets
  targets=$(package_targets)
  if [[ -z $targets ]]; then
    apt-get update -qq
    targets=$(package_targets)
  fi
  awk -v here="$here" -v other="$other" '
    $1 == "deb" && ($3 == here || index($3, here "-") == 1) {
      source = $2 " " other substr($3, length(here) + 1)
      if (!(source in components)) order[++count] = source
      if (index(" " components[source] " ", " " $4 " ") == 0) components[source] = components[source] " " $4
    }
    END { for (i = 1; i <= count; i++) print "deb " order[i] components[order[i]] }
  ' <<<"$targets"
}

make_root() {
  local root=$1
  local sources
  sources=$(other_sources)
  if [[ -z $sources ]]; then
    echo "No Debian source for '$here' in apt's sources to take the mirror from." >&2
    exit 1
  fi
  echo "Making a Debian $release root in $root from:"
  echo "$sources"
  rm -rf "$root.new"
  mmdebstrap --mode=root --variant=apt "$other" "$root.new" "$sources"
  mv "$root.new" "$root"
}

# Runs inside the new namespaces: mounts what the root needs beside its own
# files, then the tests as root of the root.
run_inside() {
  set -euo pipefail
  local root=$1 checkout=$2 build_dir=$3
  shift 3
  # What is mounted in the root from here on stays in this namespace.
  mount --make-rprivate "$root"
  mount -t proc proc "$root/proc"
  mount -t tmpfs -o mode=755,nosuid dev "$root/dev"
  local node name major minor
  for node in "null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9" "tty 5 0"; do
    read -r name major minor <<<"$node"
    mknod -m 666 "$root/dev/$name" c "$major" "$minor"
  done
  mkdir "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
  ln -s pts/ptmx "$root/dev/ptmx"
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
  ln -s /proc/self/fd "$root/dev/fd"
  ln -s /proc/self/fd/0 "$root/dev/stdin"
  ln -s /proc/self/fd/1 "$root/dev/stdout"
  ln -s /proc/self/fd/2 "$root/dev/stderr"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$root/tmp"
  # What a booted system has besides: the folder of the X servers' sockets
  # (made at boot; a Wayland compositor refuses to make it itself), and,
  # read-only, sysfs and the cgroup tree, in which GNOME Shell learns that
  # no service manager runs it.
  mkdir -m 1777 "$root/tmp/.X11-unix"
  mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys"
  mount -t cgroup2 -o ro,nosuid,nodev,noexec cgroup2 "$root/sys/fs/cgroup"
  mkdir -p "$root/src"
  mount --bind "$checkout" "$root/src"
  # Names resolve as on the machine, for apt inside.
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  local inside=(chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}"
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
  "${inside[@]}" /src/scripts/install-deps.sh
  unshare --net -- bash -c 'ip link set lo up && exec "$@"' with_loopback \
    "${inside[@]}" /src/scripts/test-release.sh "$build_dir" "$@"
}

scripts/install-deps.sh
root=/var/cache/vizozedidorizar/debian$release-root
mkdir -p "$(dirname "$root")"
# Runs at once take turns: they share the root and its package database.
exec {lock}>"$root.lock"
flock "$lock"
[[ -d $root ]] || make_root "$root"
# The namespace keeps its mounts to itself once the root is a mount point of
# its own, which it is not where / is none (a plain chroot, some containers):
# bound on itself for the run, its mounts can be made private.
if ! mountpoint -q "$root"; then
  if ! refusal=$(mount --bind "$root" "$root" 2>&1); then
    echo "The Debian $release root needs the right to mount (root with CAP_SYS_ADMIN; a container must be a privileged one): ${refusal%%$'\n'*}" >&2
    exit 1
  fi
  trap 'umount "$root"' EXIT
fi
export -f run_inside
echo "Testing on Debian $release in $root"
unshare --mount --propagation unchanged --pid --fork -- \
  bash -c 'run_inside "$@"' run_inside "$root" "$PWD" "build-debian$release" "$@"
