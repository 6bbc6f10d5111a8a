#!/bin/sh
# Installs the Debian packages the build needs, only those still missing.
set -e
PKGS="build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
libsdl2-mixer-dev libsqlite3-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev
fonts-noto-core fonts-noto-cjk gnuplot-nox libbotan-2-dev
libharfbuzz-dev libfribidi-dev libicu-dev
libzip-dev libpugixml-dev libcurl4-openssl-dev libpng-dev zlib1g-dev"
# The level bot's allocator (CMakeLists.txt, orblink-bot).
PKGS="$PKGS libtcmalloc-minimal4"
# The sanitizer build and the fuzz targets (.ci/sanitize): clang with its libFuzzer runtime.
PKGS="$PKGS clang libclang-rt-14-dev"
# The browser build and its test.
PKGS="$PKGS emscripten nodejs npm chromium lame vorbis-tools pngquant"
# On a fresh machine's first boot the automatic updates often hold the package manager's lock;
# wait for it (up to this many seconds) instead of failing at once.
LOCK_WAIT=${ORBLINK_APT_LOCK_WAIT:-600}

MISSING=""
# A node.js from elsewhere (NodeSource's) brings its own npm, which Debian's npm cannot join.
command -v npm >/dev/null 2>&1 && PKGS=$(echo "$PKGS" | sed 's/\bnpm\b//')
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || MISSING="$MISSING $p"
done
[ -z "$MISSING" ] && exit 0
echo "Installing:$MISSING"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# Runs an apt-get command, again every 5 s while it fails only because the lock is held.
# apt waits on the dpkg lock by itself (DPkg::Lock::Timeout); the retry covers the locks it
# does not wait for, such as the package lists' during an update.
apt_locked() {
  log=$(mktemp)
  waited=0
  while :; do
    status=0
    "$@" >"$log" 2>&1 || status=$?
    cat "$log"
    [ "$status" -eq 0 ] && break
    if ! grep -q -e "Could not get lock" -e "Unable to acquire the dpkg frontend lock" \
        -e "Unable to lock" "$log"; then
      break
    fi
    if [ "$waited" -ge "$LOCK_WAIT" ]; then
      echo "deps.sh: the package manager was still locked after $LOCK_WAIT s; try again later" >&2
      break
    fi
    [ "$waited" -eq 0 ] && echo "deps.sh: the package manager is busy (another install or an automatic update); waiting up to $LOCK_WAIT s"
    sleep 5
    waited=$((waited + 5))
  done
  rm -f "$log"
  return "$status"
}

apt_locked $SUDO apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT" update -qq
apt_locked $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT" install -y -qq $MISSING
