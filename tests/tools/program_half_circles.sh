#!/bin/sh
# The program half is still one layer whose folders include each other in a circle: the check,
# told to refuse circles, must find them there and nowhere else. Once the program half is split
# into one-way layers this fails on purpose: then "circles allowed: program" leaves tools/layers
# and this test goes with it.
set -u
check=$1
tree=$2
out=$("$check" --circles-refused "$tree")
status=$?
if [ $status -eq 0 ]; then
    echo "The program half has no circle left: remove 'circles allowed: program' from tools/layers"
    echo "and this test (tests/tools)."
    exit 1
fi
[ $status -eq 1 ] || { echo "$out"; echo "FAIL: the check could not run"; exit 1; }
others=$(printf '%s\n' "$out" | grep -v '^circle in layer program: ' | grep -v ' faults')
[ -z "$others" ] || { echo "$out"; echo "FAIL: faults outside the program's circle:"; echo "$others"; exit 1; }
printf '%s\n' "$out" | grep -c '^circle in layer program: ' | sed 's/$/ arrows of the program half lie on a circle/'
