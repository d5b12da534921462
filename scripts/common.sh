# Shared by scripts/run and scripts/test: installing what is missing and building.

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

run_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libmspack-dev libpng-dev fonts-wine
              binutils-mingw-w64-x86-64 xdg-utils)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev icoutils libfreetype-dev
               mscompress attr xvfb xauth x11-utils)

# install_missing PACKAGE...: installs through apt-get whatever is not installed yet.
install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build DIR [CMAKE ARGS...]: configures (once) and builds a configuration.
build() {
    local dir=$1
    shift
    cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}
