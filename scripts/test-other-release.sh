#!/usr/bin/env bash
# Runs scripts/test-release.sh on another Debian release, in a root of that
# release. With no release named it is the other stable one: 13 on a Debian 12
# machine, 12 on a Debian 13 one, and the newest stable, 13, on a machine of
# Debian testing or unstable. "testing" as the first argument names Debian
# testing, the next release: its packages move under the suite, so this run
# is made by hand, apart from scripts/test.sh.
# The root is made with mmdebstrap from this machine's own Debian mirror and
# kept under /var/cache for the next run (remove it to start afresh), with
# the compiler cache of its builds inside it, /var/cache/ccache there:
# it belongs to the root's compiler and goes with the root, and every
# checkout, bound at the same /src, shares it;
# scripts/install-deps.sh inside it installs what is missing. The root gets
# its own /proc and a /dev of its own (a tmpfs with a few nodes and a private
# devpts, never the machine's /dev), in a mount and PID namespace of its own,
# so that every mount and every process left over ends with the run. The
# packages come over the machine's network; the build and the tests run in a
# network namespace of their own, with a loopback alone: X servers listen on
# abstract sockets too, which belong to the network namespace, so a display
# started or looked for inside never meets one of the machine's. The checkout
# is bound into the root and built in build-debian12/, build-debian13/ or
# build-debian-testing/. Further arguments go to ctest. It exits with
# status 3 when no test could run there: no root could be made or made ready.
set -euo pipefail
cd "$(dirname "$0")/.."
no_test_ran=3

if [[ $(id -u) -ne 0 ]]; then
  exec sudo "$0" "$@"
fi

# shellcheck source=/dev/null
here=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
# shellcheck source=/dev/null
here_version=$(. /etc/os-release && echo "${VERSION_ID:-}")
if [[ ${1:-} == testing ]]; then
  shift
  other=testing
  release=testing
  # A mirror's testing snapshot may be older than its Release file's
  # Valid-Until date; what it holds is testing all the same.
  valid_until=(--aptopt='Acquire::Check-Valid-Until "false"')
else
  declare -A other_of=([bookworm]=trixie [trixie]=bookworm)
  declare -A release_of=([bookworm]=12 [trixie]=13)
  if [[ -n ${other_of[$here]:-} ]]; then
    other=${other_of[$here]}
  elif [[ -n $here && -z $here_version ]]; then
    # Testing and unstable name no version: the newest stable is the other.
    other=trixie
  else
    echo "No other Debian release is known to test on from '${here:-an unknown system}'." >&2
    exit "$no_test_ran"
  fi
  release=${release_of[$other]}
  valid_until=()
fi
# The suites of the machine's sources: its codename, or on testing and
# unstable the names they go by.
here_suites=("$here")
[[ -n $here_version ]] || here_suites+=(testing unstable sid)

# The other release's suites on this machine's Debian sources, one-line form,
# one per line: "bookworm" becomes "trixie", "bookworm-security"
# "trixie-security".
# apt itself reads the sources, in whichever of their forms they are written;
# it lists a source's targets once it has fetched its lists.
package_targets() {
  # The $(...) fields are apt's own, filled in by apt, not by the shell.
  # shellcheck disable=SC2016
  apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages'
}

other_sources() {
  local targets
  targets=$(package_targets)
  if [[ -z $targets ]]; then
    apt-get update -qq
    targets=$(package_targets)
  fi
  awk -v here="${here_suites[*]}" -v other="$other" '
    $1 == "deb" {
      for (i = split(here, names, " "); i > 0; i--)
        if ($3 == names[i] || index($3, names[i] "-") == 1) break
      if (i == 0) next
      source = $2 " " other substr($3, length(names[i]) + 1)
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
    exit "$no_test_ran"
  fi
  echo "Making a Debian $release root in $root from:"
  echo "$sources"
  rm -rf "$root.new"
  # The root is thrown away and made again whenever it is damaged: dpkg need
  # not wait for the disk after each file, in its making nor in the installs
  # into it later (mmdebstrap keeps the option in the root's dpkg settings).
  if ! mmdebstrap --mode=root --variant=apt --dpkgopt=force-unsafe-io "${valid_until[@]}" "$other" "$root.new" \
    "$sources"; then
    rm -rf "$root.new"
    echo "The Debian $release root could not be made (mmdebstrap failed; see above)." >&2
    exit "$no_test_ran"
  fi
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
  # fuse: the stalled-share suite mounts a file system of its own.
  for node in "null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9" "tty 5 0" "fuse 10 229"; do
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
  local inside=(chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 CCACHE_DIR=/var/cache/ccache ZADARID_TEST_JOBS="${ZADARID_TEST_JOBS:-}" TERM="${TERM:-dumb}"
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
  if ! "${inside[@]}" /src/scripts/install-deps.sh --tests; then
    echo "The packages the tests need could not be installed in the Debian $release root (see above)." >&2
    exit "$no_test_ran"
  fi
  unshare --net -- bash -c 'ip link set lo up && exec "$@"' with_loopback \
    "${inside[@]}" /src/scripts/test-release.sh "$build_dir" "$@"
}

if ! scripts/install-deps.sh --roots; then
  echo "What the Debian $release root is made and entered with could not be installed here (see above)." >&2
  exit "$no_test_ran"
fi
name=debian$release
[[ $release == testing ]] && name=debian-testing
root=/var/cache/vizozedidorizar/$name-root
mkdir -p "$(dirname "$root")"
# Runs at once take turns: they share the root and its package database.
exec {lock}>"$root.lock"
if ! flock --nonblock "$lock"; then
  echo "Waiting for another run in the Debian $release root to end..."
  flock "$lock"
fi
[[ -d $root ]] || make_root "$root"
# The namespace keeps its mounts to itself once the root is a mount point of
# its own, which it is not where / is none (a plain chroot, some containers):
# bound on itself for the run, its mounts can be made private.
if ! mountpoint -q "$root"; then
  if ! refusal=$(mount --bind "$root" "$root" 2>&1); then
    echo "The Debian $release root needs the right to mount (root with CAP_SYS_ADMIN; a container must be a privileged one): ${refusal%%$'\n'*}" >&2
    exit "$no_test_ran"
  fi
  trap 'umount "$root"' EXIT
fi
export -f run_inside
export no_test_ran
echo "Testing on Debian $release in $root"
unshare --mount --propagation unchanged --pid --fork -- \
  bash -c 'run_inside "$@"' run_inside "$root" "$PWD" "build-$name" "$@"
