#!/bin/sh
# Runs a benchmark, as the test bench.<name> does, with what the program
# keeps for its user (the program folder, the drive letters' folders, the
# registry store, and the user configuration, data and cache folders) in a
# temporary folder of its own, removed after it: a benchmark run among the
# tests never reaches the user's own, as no test does.
#
# Usage: own_folders.sh <benchmark> [arguments...]
folder=$(mktemp -d) || exit 1
export VNA_PROGRAM_DIR="$folder/program" VNA_DRIVE_ROOT="$folder/drives"
export VNA_REGISTRY_FILE="$folder/registry.ini"
export XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/data" XDG_CACHE_HOME="$folder/cache"
"$@"
status=$?
rm -rf "$folder"
exit "$status"
