#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages the build, the program and the tests need, when any is missing.
# The fonts and FreeType are for the build only: it turns them into the glyph table; gettext's
# msgfmt compiles the translated messages; Boost, nlohmann-json, SQLite, libpq and libsodium are
# what koyomi-server is built on; zlib reads the zips koyomi-dat report is given.
# Sourced by koyomi.sh and test.sh.
koyomi_deps() {
  local want=(cmake g++ make pkg-config libsdl2-dev libpng-dev libfreetype-dev xfonts-shinonome unifont
    hershey-fonts-data gettext libboost-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libsodium-dev
    zlib1g-dev "$@")
  # The report's chart library comes from npm at build time; a machine with its own node and npm
  # needs no Debian npm.
  command -v npm >/dev/null 2>&1 || want+=(npm)
  local missing=()
  for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      echo "These packages are missing and I am not root (and have no sudo): ${missing[*]}" >&2
      return 1
    fi
  fi
  "${sudo[@]}" apt-get update -q &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Makes the locale $1 (such as ja_JP.UTF-8, from the locales package) when the machine lacks it.
# Without root or sudo it says so and goes on: the tests then ask for the language by LANGUAGE.
koyomi_locale() {
  local name=$1 have
  have=$(locale -a 2>/dev/null | tr -d '-' | tr '[:upper:]' '[:lower:]')
  grep -qx "$(echo "$name" | tr -d '-' | tr '[:upper:]' '[:lower:]')" <<<"$have" && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      echo "The locale $name is missing and I am not root (and have no sudo); tests use LANGUAGE" >&2
      return 0
    fi
  fi
  echo "Making the locale $name" >&2
  "${sudo[@]}" localedef -i "${name%%.*}" -c -f "${name#*.}" "$name" ||
    echo "The locale $name cannot be made; tests use LANGUAGE" >&2
}
