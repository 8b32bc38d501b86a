#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the benchmarks measure numcross beside: two packaged terminal games and xterm, from Debian.
set -euo pipefail
missing=()
for p in nudoku tty-solitaire xterm; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "bench: ${missing[*]} not installed and no sudo: measured alone" >&2; exit 0; }
    sudo=(sudo)
fi
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
    "${missing[@]}" || echo "bench: could not install ${missing[*]}: numcross is measured alone" >&2
