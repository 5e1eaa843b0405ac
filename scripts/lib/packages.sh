# Installing Debian packages, for the scripts that set up a machine (sourced).

# Runs a command as root: directly when we are root, with sudo otherwise.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

apt_lists_fresh=0
# Reads the package lists once per script run.
update_package_lists() {
  [ "$apt_lists_fresh" -eq 1 ] && return 0
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt_lists_fresh=1
}

# Installs those of the given packages that are missing, so that running a
# set-up script again is cheap.
install_missing_packages() {
  local package missing=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  update_package_lists
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}"
}
