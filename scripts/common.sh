# Shared by the scripts: installs what is missing, prepares Wine.
# shellcheck shell=bash

PT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs what is missing of the package lists named (scripts/packages/NAME.txt: run,
# tests, win32), with sudo when not run as root.
pt_install_packages() {
    local wanted=() missing=() p list
    [ $# -gt 0 ] || set -- run
    for list in "$@"; do
        mapfile -t -O "${#wanted[@]}" wanted < <(grep -v '^\s*#' "$PT_ROOT/scripts/packages/$list.txt" |
                                                  grep -v '^\s*$')
    done
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    pt_apt_install "${missing[@]}"
}

# apt-get install of the packages named, after an update; a package lock that another apt
# holds is waited for (up to ten minutes) rather than failed on.
pt_apt_install() {
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    if printf '%s\n' "$@" | grep -q ':i386$'; then
        dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
    fi
    local lock=(-o DPkg::Lock::Timeout=600)
    $sudo apt-get "${lock[@]}" update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y -qq \
        --no-install-recommends "$@"
}

# A Wine prefix of the build's own, made once: the template that each Win32 test copies
# into a prefix of its own (cmake/WineOwnPrefix.sh), so that the tests run side by side.
pt_prepare_wine() {
    # No Mono or Gecko prompts, and a crash ends the process instead of waiting in the debugger.
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    export WINEPREFIX="${WINEPREFIX:-$PT_ROOT/build/wineprefix}"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        # Made beside it and moved into place once booted: a preparation cut short leaves
        # no half-made template for the tests to copy.
        local making="$WINEPREFIX.making"
        rm -rf "$making"
        mkdir -p "$making"
        WINEPREFIX="$making" wineboot -i >/dev/null 2>&1 || true
        WINEPREFIX="$making" wineserver -w || true
        rm -rf "$WINEPREFIX"
        mv "$making" "$WINEPREFIX"
    fi
    pt_wine_fonts
}

# The faces that the windows name, mapped onto the IPA fonts (fonts-ipafont-*), so that
# the Japanese captions show under Wine as on a Japanese desktop.
pt_wine_fonts() {
    local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    local face target
    while IFS="|" read -r face target; do
        wine reg query "$key" /v "$face" 2>/dev/null | grep -q "$target" && continue
        wine reg add "$key" /v "$face" /t REG_SZ /d "$target" /f >/dev/null 2>&1 || true
    done <<'FACES'
ＭＳ Ｐ明朝|IPAPMincho
ＭＳ Ｐゴシック|IPAPGothic
FACES
    wineserver -w || true
}

# Parallel jobs: $PT_JOBS, else one per processor.
pt_jobs() {
    [ -n "${PT_JOBS:-}" ] && { echo "$PT_JOBS"; return; }
    nproc 2>/dev/null || echo 2
}
