#!/usr/bin/env bash
# Installs the Debian packages Corvellan builds and tests with, those that are missing only.
# As root it runs apt-get; otherwise it prints the command to run and fails.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # libraries
  libsqlite3-dev qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n zlib1g-dev libdeflate-dev libssl-dev libcurl4-openssl-dev
  libmariadb-dev libpq-dev firebird-dev freetds-dev
  # database dump tools
  mariadb-client postgresql-client
  # tests: frameworks, the pinned formatter, real servers, independent archive readers, a display for window tests
  googletest clang-format-14 libgtest-dev libgmock-dev libbenchmark-dev python3 python3-pyftpdlib python3-openssl python3-aiosmtpd
  mariadb-server postgresql firebird3.0-server firebird3.0-utils 7zip libarchive-tools unzip zip xvfb time openssl libfaketime
  # setfacl, for destinations whose default ACL decides who reads the copies
  acl
  # systemd-analyze, which checks the service's unit file; lintian, which checks the Debian package
  systemd lintian
  # time zones with daylight saving, for the scheduler tests
  tzdata
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
