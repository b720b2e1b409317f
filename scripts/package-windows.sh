#!/usr/bin/env bash
# Packs the Windows build into a zip a user can unpack and run: quaivex.exe (statically linked, so no
# DLL beside it) and a short French "Lisez-moi".
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: package-windows.sh build/windows}
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/Quaivex"
cp "$build/quaivex.exe" "$staging/Quaivex/"
# Windows' Notepad reads UTF-8 best with CR LF line ends.
sed 's/$/\r/' packaging/windows/Lisez-moi.txt >"$staging/Quaivex/Lisez-moi.txt"
# Every DLL the executable imports must be one that Windows itself provides.
x86_64-w64-mingw32-objdump -p "$build/quaivex.exe" | awk '/DLL Name:/ {print tolower($3)}' | while read -r dll; do
  case $dll in
    kernel32.dll | user32.dll | shell32.dll | ole32.dll | ws2_32.dll | bcrypt.dll | advapi32.dll | msvcrt.dll | \
      api-ms-win-*) ;;
    *) echo "package-windows: quaivex.exe needs $dll, which Windows does not provide" >&2 && exit 1 ;;
  esac
done
rm -f "$build/Quaivex-windows-x64.zip"
(cd "$staging" && zip -qr "$OLDPWD/$build/Quaivex-windows-x64.zip" Quaivex)
echo "package-windows: $build/Quaivex-windows-x64.zip"
