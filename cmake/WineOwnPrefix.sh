#!/bin/sh
# Runs a Win32 test program under Wine in a Wine prefix of its own, so that test programs
# that change the user's settings and desktop values run beside each other: a copy of the
# prepared template (pt_prepare_wine in scripts/common.sh), made anew at each start, as a
# fresh prefix costs about ten seconds and a copy a fraction of one.
#
#   WineOwnPrefix.sh [--own-display] TEMPLATE PREFIXES NAME WINE PROGRAM [ARGUMENTS...]
#
# --own-display: when there is a display, the program gets an X server of its own (Xvfb,
# 1024x768, 24 bits), so that no window of a test beside it takes the focus from windows
# it types into.
#
# The template is $WINEPREFIX when set, else TEMPLATE. The copy is PREFIXES/NAME, the test
# case added to the name when --gtest_filter chooses one. It is removed after a run that
# passed and kept after one that failed, to be looked into. The list of a program's tests
# (--gtest_list_tests) comes out with plain line feeds, as CTest reads it.
set -u
ownDisplay=false
if [ "$1" = --own-display ]; then
    ownDisplay=true
    shift
fi
template=${WINEPREFIX:-$1}
prefixes=$2
name=$3
shift 3
listing=false
for arg in "$@"; do
    case $arg in
        --gtest_filter=*) name=$name.${arg#--gtest_filter=} ;;
        --gtest_list_tests) name=$name.list listing=true ;;
    esac
done
name=$(printf '%s' "$name" | tr -c 'A-Za-z0-9._-' '_')

if [ ! -f "$template/system.reg" ]; then
    echo "WineOwnPrefix: no prepared Wine prefix in $template: run pt_prepare_wine (scripts/common.sh) first" >&2
    exit 1
fi
prefix=$prefixes/$name
rm -rf "$prefix"
mkdir -p "$prefixes"
cp -a "$template" "$prefix" || exit 1

export WINEPREFIX="$prefix"
xvfb=
if $ownDisplay && [ -n "${DISPLAY:-}" ]; then
    # The server picks a free display and writes its number once it takes clients.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$prefix.display" 2>/dev/null &
    xvfb=$!
    until [ -s "$prefix.display" ]; do
        if ! kill -0 "$xvfb" 2>/dev/null; then
            echo "WineOwnPrefix: Xvfb did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    DISPLAY=:$(cat "$prefix.display")
    export DISPLAY
    rm -f "$prefix.display"
fi
if $listing; then
    "$@" >"$prefix.list"
    status=$?
    tr -d '\r' <"$prefix.list"
    rm -f "$prefix.list"
else
    "$@"
    status=$?
fi
# What the program left running (the desktop's own processes) ends with its server.
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
if [ -n "$xvfb" ]; then
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null
fi
[ "$status" -eq 0 ] && rm -rf "$prefix"
exit "$status"
