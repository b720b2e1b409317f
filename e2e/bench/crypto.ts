// Times credential digests (PBKDF2-HMAC-SHA-256, 600,000 iterations, 32 bytes) as a collaborator's
// browser computes them: Debian's Chromium opens the bench page under a host name mapped to
// 127.0.0.1, so the page is not a secure context and has no WebCrypto, like a page loaded from the
// owner's LAN address. OpenSSL (node:crypto) is timed in the same runs, between the browser's
// measures. Writes the figures to this benchmark's section of the given Markdown file.
//
// node crypto.js --page <built bench page folder> --output <docs/benchmarks.md> [--runs 5]

import { spawnSync } from 'node:child_process';
import { pbkdf2Sync, randomBytes } from 'node:crypto';
import { loadavg } from 'node:os';
import { parseArgs } from 'node:util';
import { chromium, type Page } from 'playwright-core';
import { chromiumLaunchOptions } from '../support/browser.js';
import {
  formatMs,
  giveUpAfter,
  loadText,
  machineText,
  runCountOf,
  runsText,
  sectionMarkers,
  spreadCells,
  spreadOf,
  writeSection,
  type Conditions,
} from './report.js';
import { serveFolder } from '../support/staticServer.js';

const ITERATIONS = 600_000;
const KEY_BYTES = 32;
// The four digests of a collaborator's first sign-in: PIN and password to check, new ones to store.
const FIRST_ACCESS = ['482913', 'Mot de passe initial', '730164', 'Éé€ nouveau secret'];
const LAN_HOST = 'quaivex-bench.lan';
const ONE_DIGEST_RATIO_TARGET = 1.5;
const FOUR_DIGESTS_TARGET_MS = 600;
const GIVE_UP_MS = 20 * 60_000;
const MARKERS = sectionMarkers('crypto');

// OpenSSL's capability mask with the x86 SHA extensions (CPUID leaf 7, EBX bit 29) switched off:
// its software SHA-256, the fastest a CPU reaches without those instructions, which WebAssembly lacks.
const OPENSSL_WITHOUT_SHA_EXTENSIONS = ':~0x20000000';

interface RunFigures {
  opensslOne: number;
  opensslSoftwareOne: number;
  opensslFour: number;
  one: number;
  four: number;
  scalarFour: number;
}

function opensslMs(passwords: readonly string[], salt: Buffer): { ms: number; keysHex: string[] } {
  const start = performance.now();
  const keysHex = passwords.map((password) =>
    pbkdf2Sync(password, salt, ITERATIONS, KEY_BYTES, 'sha256').toString('hex'),
  );
  return { ms: performance.now() - start, keysHex };
}

// Runs in a child process: OpenSSL reads its capability mask once, when it starts.
function opensslSoftwareMs(password: string, salt: Buffer): { ms: number; keyHex: string } {
  const script =
    "const { pbkdf2Sync } = require('node:crypto');" +
    'const [password, saltHex, iterations, bytes] = process.argv.slice(1);' +
    'const start = performance.now();' +
    "const key = pbkdf2Sync(password, Buffer.from(saltHex, 'hex'), Number(iterations), Number(bytes), 'sha256');" +
    "console.log(JSON.stringify({ ms: performance.now() - start, keyHex: key.toString('hex') }));";
  const child = spawnSync(
    process.execPath,
    ['-e', script, password, salt.toString('hex'), String(ITERATIONS), String(KEY_BYTES)],
    { env: { ...process.env, OPENSSL_ia32cap: OPENSSL_WITHOUT_SHA_EXTENSIONS }, encoding: 'utf8' },
  );
  if (child.status !== 0) throw new Error(`OpenSSL software path: ${child.stderr}`);
  return JSON.parse(child.stdout) as { ms: number; keyHex: string };
}

function check(label: string, got: readonly string[], expected: readonly string[]): void {
  if (got.join() !== expected.join()) throw new Error(`${label}: digests differ from OpenSSL's`);
}

async function oneRun(page: Page): Promise<RunFigures> {
  const salt = randomBytes(16);
  const saltHex = salt.toString('hex');
  const bench = (method: 'derive' | 'deriveScalarModule', passwords: string[]) =>
    page.evaluate(([name, list, hex, count]) => window.cryptoBench![name](list, hex, count), [
      method,
      passwords,
      saltHex,
      ITERATIONS,
    ] as const);

  const opensslOne = opensslMs(FIRST_ACCESS.slice(0, 1), salt);
  const one = await bench('derive', FIRST_ACCESS.slice(0, 1));
  check('one digest', one.keysHex, opensslOne.keysHex);
  const opensslSoftwareOne = opensslSoftwareMs(FIRST_ACCESS[0]!, salt);
  check('OpenSSL software path', [opensslSoftwareOne.keyHex], opensslOne.keysHex);
  const opensslFour = opensslMs(FIRST_ACCESS, salt);
  const four = await bench('derive', FIRST_ACCESS);
  check('four digests', four.keysHex, opensslFour.keysHex);
  const scalarFour = await bench('deriveScalarModule', FIRST_ACCESS);
  check('scalar module', scalarFour.keysHex, opensslFour.keysHex);
  return {
    opensslOne: opensslOne.ms,
    opensslSoftwareOne: opensslSoftwareOne.ms,
    opensslFour: opensslFour.ms,
    one: one.ms,
    four: four.ms,
    scalarFour: scalarFour.ms,
  };
}

interface Session {
  runs: RunFigures[];
  firstUseMs: number;
  chromiumVersion: string;
}

async function measure(pageUrl: string, runCount: number): Promise<Session> {
  const browser = await chromium.launch({
    ...chromiumLaunchOptions,
    args: [...chromiumLaunchOptions.args, `--host-resolver-rules=MAP ${LAN_HOST} 127.0.0.1`],
  });
  try {
    const page = await browser.newPage();
    await page.goto(pageUrl);
    await page.waitForFunction(() => window.cryptoBench !== undefined);
    const context = await page.evaluate(() => window.cryptoBench!.context());
    if (context.secure || context.webCrypto) {
      throw new Error(`the bench page must not be a secure context: ${JSON.stringify(context)}`);
    }
    if (!context.simd) throw new Error('this Chromium has no WebAssembly SIMD');
    // The first derivation starts the worker, fetches and compiles the module.
    const first = await page.evaluate(
      (count) => window.cryptoBench!.derive(['123456'], '00'.repeat(16), count),
      ITERATIONS,
    );
    const runs: RunFigures[] = [];
    for (let run = 1; run <= runCount; run += 1) {
      const figures = await oneRun(page);
      runs.push(figures);
      console.log(
        `run ${run}/${runCount}: one ${formatMs(figures.one)} ms (OpenSSL ${formatMs(figures.opensslOne)}, ` +
          `without SHA instructions ${formatMs(figures.opensslSoftwareOne)}), ` +
          `four ${formatMs(figures.four)} ms (OpenSSL ${formatMs(figures.opensslFour)}), ` +
          `scalar module four ${formatMs(figures.scalarFour)} ms`,
      );
    }
    return { runs, firstUseMs: first.ms, chromiumVersion: browser.version() };
  } finally {
    await browser.close();
  }
}

function met(ok: boolean): string {
  return ok ? 'met' : 'NOT met';
}

function section({ runs, firstUseMs }: Session, conditions: Conditions): string {
  const median = (pick: (run: RunFigures) => number) => spreadOf(runs.map(pick)).median;
  const row = (label: string, pick: (run: RunFigures) => number, target = '') =>
    `| ${label} | ${spreadCells(runs.map(pick))} | ${target} |`;
  const ratio = median((r) => r.one) / median((r) => r.opensslOne);
  const softwareRatio = median((r) => r.one) / median((r) => r.opensslSoftwareOne);
  const four = median((r) => r.four);
  return [
    MARKERS.start,
    '## Credential digests in a browser without WebCrypto',
    '',
    `${machineText(conditions.chromiumVersion)} (headless), Node ${process.versions.node} with OpenSSL ` +
      `${process.versions.openssl}. PBKDF2-HMAC-SHA-256, ${ITERATIONS.toLocaleString('en-US')} iterations, ` +
      `32 bytes. ${runsText(runs.length)} in one browser; milliseconds, median and spread ` +
      `(fastest–slowest). ${loadText(conditions)}`,
    '',
    '| Measure | Median (ms) | Spread (ms) | Target (median) |',
    '| --- | ---: | ---: | --- |',
    row('OpenSSL (node:crypto), one digest', (r) => r.opensslOne),
    row(
      'OpenSSL without the CPU’s SHA instructions, one digest',
      (r) => r.opensslSoftwareOne,
      `WebAssembly / this: ${softwareRatio.toFixed(2)} ×`,
    ),
    row(
      'Page without WebCrypto, one digest (worker, WebAssembly)',
      (r) => r.one,
      `≤ ${ONE_DIGEST_RATIO_TARGET} × OpenSSL: ${ratio.toFixed(2)} ×, ${met(ratio <= ONE_DIGEST_RATIO_TARGET)}`,
    ),
    row('OpenSSL (node:crypto), four digests one after another', (r) => r.opensslFour),
    row(
      'Page without WebCrypto, four digests in one call (four SIMD lanes)',
      (r) => r.four,
      `≤ ${FOUR_DIGESTS_TARGET_MS}: ${met(four <= FOUR_DIGESTS_TARGET_MS)}`,
    ),
    row('— scalar module (browsers without SIMD), four digests one after another', (r) => r.scalarFour),
    '',
    `The page is served by a small static server on 127.0.0.1 and opened as \`http://${LAN_HOST}:<port>/\`, ` +
      'a host name Chromium maps to 127.0.0.1 (`--host-resolver-rules`): like a collaborator’s page loaded ' +
      'from the owner’s LAN address, it is not a secure context and has no `crypto.subtle`, so the ' +
      'application’s `pbkdf2Sha256Batch` runs the C++ library compiled to WebAssembly in its worker. ' +
      `The first derivation of the session (worker start, module fetch and compilation) took ` +
      `${formatMs(firstUseMs)} ms and is not in the table. Every digest is checked against OpenSSL’s. ` +
      'The four digests are those of a first access (PIN and password to check, new PIN and new password). ' +
      'OpenSSL uses the processor’s SHA instructions when it has them (this one does); WebAssembly has no ' +
      'such instructions, so the second row runs OpenSSL with them masked (`OPENSSL_ia32cap=' +
      `${OPENSSL_WITHOUT_SHA_EXTENSIONS}\`, in a child process): the fastest software SHA-256 on this ` +
      'processor, the fair measure of what a single derivation can reach in a browser. ' +
      'Reproduce with `make bench` or `scripts/bench.d/crypto.sh` (`BENCH_RUNS` sets the number of runs).',
    MARKERS.end,
  ].join('\n');
}

async function main(): Promise<void> {
  const { values } = parseArgs({
    options: {
      page: { type: 'string' },
      output: { type: 'string' },
      runs: { type: 'string', default: '5' },
    },
  });
  const usage = 'usage: crypto.js --page <folder> --output <file.md> [--runs N]';
  const runCount = runCountOf(values.runs, usage);
  if (!values.page || !values.output) throw new Error(usage);
  const server = await serveFolder(values.page);
  try {
    const port = new URL(server.url).port;
    const loadBefore = loadavg()[0] ?? 0;
    const session = await measure(`http://${LAN_HOST}:${port}/crypto.html`, runCount);
    const text = section(session, {
      chromiumVersion: session.chromiumVersion,
      loadBefore,
      loadAfter: loadavg()[0] ?? 0,
    });
    writeSection(values.output, text, MARKERS);
    console.log(text);
  } finally {
    await server.close();
  }
}

giveUpAfter('crypto', GIVE_UP_MS);

await main();
