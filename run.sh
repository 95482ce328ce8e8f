#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (./run.sh --demo: with a
# simulated USB logger attached). Other arguments are passed to orva.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
orva_install_deps
orva_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
exec build/src/orva "$@"
