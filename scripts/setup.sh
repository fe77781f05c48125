#!/usr/bin/env bash
# Installs every Debian package the suite builds, tests or runs with.
# Quiet and quick when everything is already there; `apt-get update` runs only
# when something is missing.
set -euo pipefail
case ${1:-} in
  -h|--help)
    cat <<'EOF'
usage: scripts/setup.sh

Installs, with sudo when not run as root, every Debian package the suite
builds, tests or runs with (the list is at the head of this script): the
compilers and build tools, Qt 5 and the libraries, GoogleTest and Google
Benchmark, Xvfb, the fonts, python3-openpyxl, lua5.4, LibreOffice's
spreadsheet program and the rest. Quiet and quick when everything is
there; apt-get update runs only when something is missing.
EOF
    exit 0 ;;
  "") ;;
  *) echo "setup.sh: unknown argument '$1' (see scripts/setup.sh --help)" >&2; exit 2 ;;
esac

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-dev lld
  qtbase5-dev qtbase5-private-dev qttools5-dev qttools5-dev-tools
  libqt5charts5-dev libqt5sql5-sqlite libqt5svg5-dev
  libuv1-dev liblua5.4-dev liblz4-dev libssl-dev libqrencode-dev
  libquazip5-dev libxlsxwriter-dev libfreetype-dev libxcb1-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qttranslations5-l10n
  xvfb xauth fonts-wqy-microhei fonts-liberation2 fonts-crosextra-caladea
  dbus-daemon at-spi2-core
  python3-openpyxl zbar-tools openssl locales lua5.4
  libreoffice-calc-nogui
  dosfstools fusefat
  libjpeg-dev
)

# One query for the whole list: a query per package costs seconds on every
# test or run. Names dpkg has never seen make it fail, hence the `|| true`.
installed=" $(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null |
               awk '$2 == "installed" { printf "%s ", $1 }' || true)"
missing=()
for p in "${PACKAGES[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: Debian packages are missing and sudo is not installed; run this script as root, or as root:" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
