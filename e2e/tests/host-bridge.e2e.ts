import { existsSync, readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { freePort, type RunningHost } from '../support/host';
import { browserForFile, hostForFile } from '../support/lifecycle';

let host: RunningHost;
let browser: Browser;
let page: Page;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

beforeAll(async () => {
  page = await browser.newPage();
  await page.goto(host.url);
});

function invoke(commande: string, args: Record<string, unknown>): Promise<string> {
  return page.evaluate(([c, a]) => window.quaivexHote!.invoke(c as string, a as Record<string, unknown>), [
    commande,
    args,
  ] as const);
}

describe('owner page served by the headless host', () => {
  it('runs the app with the bridge in place before any page script', async () => {
    await page.locator('#root > *').first().waitFor({ state: 'visible' });
    expect(await page.evaluate(() => Object.getOwnPropertyDescriptor(window, 'quaivexHote')?.writable)).toBe(
      false,
    );
    expect(await page.evaluate(() => typeof window.quaivexHote?.invoke)).toBe('function');
    expect(await page.title()).toBe('Quaivex — Application hors ligne KORVEL');
  });

  it('answers the sharing status command with the stopped default', async () => {
    expect(JSON.parse(await invoke('etat_serveur_wifi', {}))).toEqual({
      actif: false,
      ip: '127.0.0.1',
      port: 47820,
      url_base: '',
      sessions: [],
      revision: 1,
    });
  });

  it('saves a file through the bridge and writes its exact bytes', async () => {
    const path = await invoke('enregistrer_fichier_local', {
      dossierApp: 'Quaivex',
      nomFichier: '../rapport été.txt',
      contenuBase64: 'SGVs\nbG8=',
      ouvrirApres: false,
    });
    expect(path).toBe(join(host.documentsDir, 'Quaivex', '_rapport _t_.txt'));
    expect(readFileSync(path, 'utf8')).toBe('Hello');
  });

  it('rejects with the host error text', async () => {
    const message = await page.evaluate(() =>
      window
        .quaivexHote!.invoke('enregistrer_fichier_local', {
          dossierApp: 'Quaivex',
          nomFichier: 'x.pdf',
          contenuBase64: 'SGV$',
          ouvrirApres: false,
        })
        .then(
          () => 'résolu',
          (error: Error) => error.message,
        ),
    );
    expect(message).toBe('Caractère base64 invalide');
  });

  it('serves documents with the security policy header and answers 404 for missing files', async () => {
    const index = await fetch(`${host.url}index.html`);
    expect(index.status).toBe(200);
    expect(index.headers.get('content-security-policy')).toContain("default-src 'self'");
    const missing = await fetch(`${host.url}absent.js`);
    expect(missing.status).toBe(404);
  });
});

describe('sharing from the owner page through the bridge', () => {
  it('pushes a 10,000-record snapshot that a collaborator then reads by tag, compressed', async () => {
    const wifiPort = await freePort();
    const pin = 'ab'.repeat(32);
    const pushed = await page.evaluate(
      async ([port, pinHash]) => {
        const invokeHost = (commande: string, args: Record<string, unknown>) =>
          window.quaivexHote!.invoke(commande, args);
        const records = Array.from({ length: 10_000 }, (_, i) => ({
          id: `dossier-${i}`,
          version_enregistrement: 1,
          reference: `BL-${i}`,
          observations: 'Conteneur 40 pieds, dédouanement en cours au port. '.repeat(8),
        }));
        const snapshot = {
          structure: { nomOrganisme: 'Transit du Port' },
          comptes: [
            { id: 'c1', identifiant: 'awa', role: 'gestionnaire', pin_hash_hex: pinHash, actif: true },
          ],
          invitations: [],
          tables: { dossiers_transit: records },
          tombstones: [],
        };
        await invokeHost('demarrer_serveur_wifi', { port, snapshotJson: '{}' });
        const text = JSON.stringify(snapshot);
        const answer = JSON.parse(await invokeHost('maj_snapshot_wifi', { snapshotJson: text })) as {
          ok: boolean;
        };
        return { ok: answer.ok, bytes: text.length };
      },
      [wifiPort, pin] as const,
    );
    expect(pushed.ok).toBe(true);
    expect(pushed.bytes).toBeGreaterThan(4 * 1024 * 1024);

    try {
      const base = `http://127.0.0.1:${wifiPort}`;
      const login = await fetch(`${base}/api/wifi/login`, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify({ identifiant: 'awa', pin_hash_hex: pin }),
      });
      const { token } = (await login.json()) as { token: string };
      const authorization = { authorization: `Bearer ${token}`, 'accept-encoding': 'gzip' };
      const full = await fetch(`${base}/api/wifi/snapshot`, { headers: authorization });
      expect(full.status).toBe(200);
      expect(full.headers.get('content-encoding')).toBe('gzip');
      const tag = full.headers.get('etag');
      expect(tag).toMatch(/^"[0-9a-f]{8}-\d+"$/);
      const body = (await full.json()) as { tables: { dossiers_transit: unknown[] } };
      expect(body.tables.dossiers_transit).toHaveLength(10_000);

      const unchanged = await fetch(`${base}/api/wifi/snapshot`, {
        headers: { ...authorization, 'if-none-match': tag! },
      });
      expect(unchanged.status).toBe(304);
      expect(await unchanged.text()).toBe('');
    } finally {
      await invoke('arreter_serveur_wifi', {});
    }
  });
});

describe('command channel guard', () => {
  let other: Server;
  let otherPort: number;

  beforeAll(async () => {
    otherPort = await freePort();
    other = createServer((_request, response) => {
      response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      response.end('<!doctype html><title>autre</title><p>autre page</p>');
    });
    await new Promise<void>((done) => other.listen(otherPort, '127.0.0.1', done));
  });

  afterAll(() => new Promise<void>((done) => other.close(() => done())));

  it('refuses a command without the per-run secret', async () => {
    const response = await fetch(`${host.url}__quaivex/commande`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ commande: 'etat_serveur_wifi', args: {} }),
    });
    expect(response.status).toBe(403);
  });

  it('refuses requests whose Host is not the loopback address (DNS rebinding)', async () => {
    const { request } = await import('node:http');
    const status = await new Promise<number>((done, reject) => {
      const call = request(
        {
          host: '127.0.0.1',
          port: host.port,
          path: '/index.html',
          headers: { host: `evil.example:${host.port}` },
        },
        (response) => {
          response.resume();
          done(response.statusCode ?? 0);
        },
      );
      call.on('error', reject);
      call.end();
    });
    expect(status).toBe(421);
  });

  it('keeps another page from calling commands or reading the secret', async () => {
    const stranger = await browser.newPage();
    await stranger.goto(`http://127.0.0.1:${otherPort}/`);
    const outcome = await stranger.evaluate(async (target) => {
      const results: string[] = [];
      try {
        const page = await fetch(`${target}index.html`);
        results.push(`lecture:${(await page.text()).length}`);
      } catch {
        results.push('lecture:bloquée');
      }
      try {
        const answer = await fetch(`${target}__quaivex/commande`, {
          method: 'POST',
          headers: { 'content-type': 'text/plain' },
          body: JSON.stringify({
            commande: 'enregistrer_fichier_local',
            args: {
              dossierApp: 'Intrus',
              nomFichier: 'x.txt',
              contenuBase64: 'SGVsbG8=',
              ouvrirApres: false,
            },
          }),
        });
        results.push(`commande:${answer.status}`);
      } catch {
        results.push('commande:bloquée');
      }
      return results;
    }, host.url);
    expect(outcome).toEqual(['lecture:bloquée', 'commande:bloquée']);
    expect(existsSync(join(host.documentsDir, 'Intrus'))).toBe(false);
    expect(await stranger.evaluate(() => typeof (window as { quaivexHote?: unknown }).quaivexHote)).toBe(
      'undefined',
    );
    await stranger.close();
  });
});
