import { spawn, type ChildProcess } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

export interface RunningHost {
  url: string;
  port: number;
  dataDir: string;
  documentsDir: string;
  /** What the host handed to the desktop's opener (saved files to open, links), in order. */
  openedTargets(): string[];
  stop(): Promise<void>;
}

const hostBinary = process.env.QUAIVEX_BIN ?? resolve(__dirname, '../../build/host/quaivex');

export async function freePort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => resolvePort(port));
    });
  });
}

function waitForReady(child: ChildProcess): Promise<string> {
  return new Promise((resolveUrl, reject) => {
    let output = '';
    const timer = setTimeout(() => reject(new Error(`host not ready: ${output}`)), 20_000);
    child.stdout?.on('data', (chunk: Buffer) => {
      output += chunk.toString();
      const match = /^ready (http:\/\/\S+)$/m.exec(output);
      if (match?.[1]) {
        clearTimeout(timer);
        resolveUrl(match[1]);
      }
    });
    child.stderr?.on('data', (chunk: Buffer) => {
      output += chunk.toString();
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`host exited with ${code}: ${output}`));
    });
  });
}

/**
 * An `xdg-open` placed first on the host's PATH that only writes down its argument: tests see what the
 * host would open, and nothing is ever opened on the machine (no browser reaching for a link).
 */
function recordingOpener(root: string): { binDir: string; log: string } {
  const binDir = join(root, 'bin');
  const log = join(root, 'ouvertures.txt');
  mkdirSync(binDir);
  writeFileSync(join(binDir, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(join(binDir, 'xdg-open'), 0o755);
  return { binDir, log };
}

// Starts `quaivex --headless` on a free loopback port with fresh data and documents folders. `command`
// replaces the binary, for a host run through another program (the Windows build under Wine).
export async function startHost(
  options: { dataDir?: string; command?: string[] } = {},
): Promise<RunningHost> {
  const root = mkdtempSync(join(tmpdir(), 'quaivex-e2e-'));
  const dataDir = options.dataDir ?? join(root, 'data');
  const documentsDir = join(root, 'documents');
  const port = await freePort();
  const opener = recordingOpener(root);
  const [program = hostBinary, ...leading] = options.command ?? [];
  const child = spawn(program, [...leading, '--headless', '--port', String(port)], {
    env: {
      ...process.env,
      PATH: `${opener.binDir}:${process.env.PATH ?? '/usr/bin:/bin'}`,
      QUAIVEX_DATA_DIR: dataDir,
      QUAIVEX_DOCUMENTS_DIR: documentsDir,
      XDG_DATA_HOME: join(root, 'xdg-data'),
      QUAIVEX_WIFI_BIND: '127.0.0.1',
      QUAIVEX_WIFI_IP: '127.0.0.1',
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const url = await waitForReady(child);
  return {
    url,
    port,
    dataDir,
    documentsDir,
    openedTargets: () =>
      existsSync(opener.log)
        ? readFileSync(opener.log, 'utf8')
            .split('\n')
            .filter((line) => line !== '')
        : [],
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((done) => child.once('exit', done));
        child.kill('SIGTERM');
        await exited;
      }
      rmSync(root, { recursive: true, force: true });
    },
  };
}
