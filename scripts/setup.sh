#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only those that are missing), then
# configures and builds the project in ./build. Used by run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-tools-dev libgl-dev qt6-translations-l10n
    libsqlite3-dev zlib1g-dev libxlsxwriter-dev libgsf-1-dev mdbtools-dev libmdb3
    fonts-liberation2
    googletest libgtest-dev libbenchmark-dev libqcustomplot-dev
    clang libclang-rt-14-dev
    python3 python3-xlrd python3-openpyxl python3-pil poppler-utils sqlite3 mdbtools lua5.4 openssl
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" = "--no-build" ]; then
    exit 0
fi

build_type="${BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
cmake --build build -j"$(nproc)"
