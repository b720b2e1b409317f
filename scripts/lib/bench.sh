# Shared steps of the benchmark scripts under scripts/bench.d/, sourced from the repository root. Each
# script gets a temporary folder `$work`, removed on exit; the bench page (app/bench, never part of the
# application bundle) goes to "$work/page" and the compiled drivers (e2e/bench) to "$work/driver".

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build_bench_page() {
  node_modules/.bin/tsc --noEmit -p app/bench/tsconfig.json
  node_modules/.bin/vite build --config app/bench/vite.config.ts --outDir "$work/page"
}

build_bench_driver() {
  node_modules/.bin/tsc -p e2e/bench/tsconfig.json --outDir "$work/driver"
  # The driver is an ES module and finds playwright-core through the project's node_modules.
  echo '{ "type": "module" }' >"$work/driver/package.json"
  ln -s "$PWD/node_modules" "$work/node_modules"
}
