#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (./run.sh --demo: with a
# simulated USB logger attached). Other arguments are passed to orva, which runs in the
# folder you started it from, so relative FILE arguments mean what you typed.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")"
top=$PWD
source scripts/deps.sh
orva_install_deps
orva_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cd "$here"
exec "$top/build/src/orva" "$@"
