# Shared by scripts/run and scripts/test: installing what is missing and building.

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# TOLVAR_JOBS limits the parallel jobs of builds and tests (default: one per core).
jobs=${TOLVAR_JOBS:-$(nproc 2>/dev/null || echo 2)}

run_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libmspack-dev libpng-dev fonts-wine
              binutils-mingw-w64-x86-64 xdg-utils dosbox)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev icoutils libfreetype-dev
               mscompress attr xvfb xauth x11-utils x11-xkb-utils libxtst-dev dpkg-dev openbox x11-apps xdotool wine wine64)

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
    cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null || return 1
    cmake --build "$dir" -j "$jobs"
}

# The test command's summary. start_summary sets up its state; run_suite LABEL DIR BUILT runs the
# whole ctest of one configuration and adds its line; print_summary ends with every line and,
# last, "N passed, N failed" over all of them. `status` is 1 once anything failed.
heading() { printf '\n==== %s\n' "$*"; }

start_summary() {
    logs=$(mktemp -d)
    summary=()
    total_passed=0
    total_failed=0
    status=0
}

run_suite() {
    local label=$1 dir=$2 built=$3
    if [ "$built" -ne 1 ]; then
        summary+=("$label: not run, the build failed")
        total_failed=$((total_failed + 1))
        status=1
        return
    fi
    heading "Tests, $label"
    local log="$logs/$(basename "$dir").log"
    (cd "$dir" && ctest --output-on-failure --timeout 300 -j "$jobs") 2>&1 | tee "$log"
    local ctest_status=${PIPESTATUS[0]}
    # "97% tests passed, 3 tests failed out of 100", then the names of the failed and skipped.
    local counts
    counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log" | tail -n 1)
    if [ -z "$counts" ]; then
        summary+=("$label: no result from ctest (exit $ctest_status)")
        total_failed=$((total_failed + 1))
        status=1
        return
    fi
    local failed=${counts% *} total=${counts#* }
    local failed_names skipped_names line
    failed_names=$(sed -n '/^The following tests FAILED:/,/^[^[:space:]]/s/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' "$log" | tr '\n' ' ')
    skipped_names=$(sed -n '/^The following tests did not run:/,/^[^[:space:]]/s/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log" | tr '\n' ' ')
    line="$label: $((total - failed)) passed, $failed failed"
    [ -n "${failed_names// /}" ] && line+=" (${failed_names% })"
    [ -n "${skipped_names// /}" ] && line+="; skipped: ${skipped_names% }"
    summary+=("$line")
    total_passed=$((total_passed + total - failed))
    total_failed=$((total_failed + failed))
    if [ "$failed" -ne 0 ] || [ "$ctest_status" -ne 0 ]; then
        status=1
        [ "$failed" -eq 0 ] && total_failed=$((total_failed + 1)) \
            && summary+=("$label: ctest exited with $ctest_status")
    fi
}

print_summary() {
    heading "Summary"
    local line
    for line in "${summary[@]}"; do
        echo "$line"
    done
    [ "$status" -eq 0 ] && echo "everything passed" || echo "FAILED"
    echo "$total_passed passed, $total_failed failed"
}
