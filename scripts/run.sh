#!/usr/bin/env bash
# Starts the desktop window, or, with no display, the browser mode on the loopback address.
set -euo pipefail
bin=${1:?usage: run.sh path/to/quaivex}
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$bin"
fi
port=${QUAIVEX_PORT:-47810}
echo "Aucun affichage graphique (DISPLAY et WAYLAND_DISPLAY absents) : mode navigateur, ouvrez l'adresse ci-dessous."
exec "$bin" --headless --port "$port"
