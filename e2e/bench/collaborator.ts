// A collaborator's browser at 4× CPU throttle against the owner's sharing server holding 10,000 import
// files: how long joining takes up to the dashboard, and how much main-thread time one refresh costs
// when nothing changed (the periodic refresh, and a press of "Synchroniser"), after one change, and when
// the whole copy comes again. The owner is the
// headless host, driven through its sharing commands; the collaborator reaches it by a LAN name, so
// its page is not a secure context, as on an office network. Then the other side: the owner's own
// application sharing a store of 10,000 import files while nothing changes, and the share of its main
// thread that its exchange cycle takes.
//
// QUAIVEX_BIN=build/host/quaivex node collaborator.js --output <docs/benchmarks.md> [--runs 3]
//   [--parts collaborator,owner] [--profile <dir>]
// With --profile, the collaborator's page is profiled during each kind of refresh (profiles in <dir>)
// and the figures, skewed by the profiler, are printed but not written to the document.

import { mkdirSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import type { CDPSession, Page } from 'playwright-core';
import {
  PERIODIC_LEAD_MS,
  SnapshotAnswers,
  periodicUnchanged,
  refreshAfterChange,
  unchangedRefresh,
  watchDomChanges,
} from './collaboratorRefresh.js';
import type { AnswerKind, Sample } from './collaboratorRefresh.js';
import { launchBrowser, viewports } from '../support/browser.js';
import { freePort, startHost } from '../support/host.js';
import { putStored } from '../support/pages/storage.js';
import { TeamPage } from '../support/pages/team.js';
import { ShellPage, ownerId, ownerWindow, switchTo } from '../support/pages/shell.js';
import { TeamClient } from '../support/teamClient.js';
import { SharingOwner, collaborator, invitation, launchCollaboratorBrowser, row } from '../support/team.js';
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
} from './report.js';

const MARKERS = sectionMarkers('collaborator');
const OWNER_MARKERS = sectionMarkers('owner-cycle');
/** Idle sharing measured on the owner's page, and the same time without sharing. */
const OWNER_IDLE_MS = 60_000;
const OWNER_QUIET_MS = 30_000;
/** Room for the first push and the collaborator's first full copy before the measure starts. */
const OWNER_SETTLE_MS = 10_000;
const COLLABORATOR_PERIOD_MS = 4000;
const RECORDS = 10_000;
const THROTTLE = 4;
const REFRESHES = 5;
const GIVE_UP_MS = 45 * 60_000;
const TABLE = 'dossiers_transit';

interface RunFigures {
  joinMs: number;
  /** Main-thread milliseconds of one refresh, medians of the run. */
  periodicMs: number;
  pressedMs: number;
  oneChangeMs: number;
  fullMs: number;
  /** What the server answered to each kind: 304, a change list, a full snapshot. */
  answers: { periodic: string; pressed: string; oneChange: string; full: string };
}

function importFile(n: number) {
  return row(`dos-${n}`, 1, {
    numero_dossier: `KTX-2026-${String(n).padStart(5, '0')}`,
    date_ouverture: '01/12/2026',
    client_importateur: `Client ${n % 400}`,
    type_operation: 'Conteneur 20 pieds complet',
    numero_bl: `BL${100000 + n}`,
    navire_voyage: `MSC ARIES V${n % 90}`,
    valeur_caf: 1_000_000 + n * 37,
    statut: 'En cours de dédouanement',
    observations: 'Marchandises diverses, visite physique prévue au terminal.',
  });
}

function importFiles(count: number) {
  return Array.from({ length: count }, (_, n) => importFile(n));
}

async function taskSeconds(cdp: CDPSession): Promise<number> {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'TaskDuration')?.value ?? 0;
}

/** Where the page's CPU profiles go, one per kind of refresh; none when not profiling. */
let profileDir: string | undefined;

/**
 * The median of `REFRESHES` samples, each checked to be the kind of answer it stands for. When
 * profiling, the page's CPU profile of all of them goes to `<name>.cpuprofile`.
 */
async function medianOf(
  cdp: CDPSession,
  name: string,
  take: () => Promise<Sample>,
): Promise<{ ms: number; answer: AnswerKind }> {
  if (profileDir) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.start');
  }
  const samples: Sample[] = [];
  for (let n = 0; n < REFRESHES; n += 1) {
    const sample = await take();
    samples.push(sample);
    console.log(`  ${name}: ${formatMs(sample.ms)} ms (${sample.kind}) over ${formatMs(sample.wallMs)} ms`);
  }
  if (profileDir) {
    const { profile } = await cdp.send('Profiler.stop');
    writeFileSync(join(profileDir, `${name}.cpuprofile`), JSON.stringify(profile));
  }
  return { ms: spreadOf(samples.map((sample) => sample.ms)).median, answer: samples[0]!.kind };
}

async function oneRun(): Promise<{ figures: RunFigures; chromiumVersion: string }> {
  const host = await startHost();
  const ownerBrowser = await launchBrowser();
  const browser = await launchCollaboratorBrowser();
  try {
    const { page: ownerPage } = await ownerWindow(ownerBrowser, host.url, viewports.desktop);
    const awa = collaborator('awa', 'gestionnaire');
    const owner = new SharingOwner(ownerPage, { [TABLE]: importFiles(RECORDS) }, [awa]);
    await owner.start(await freePort());
    owner.invitations = [invitation(awa, '042137', `http://127.0.0.1:${owner.port}`)];
    await owner.push();

    const context = await browser.newContext({ viewport: viewports.phone });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const answers = new SnapshotAnswers(page);
    await page.goto(owner.collaboratorUrl('/rejoindre-equipe?invite=042137'));
    await page.getByTestId('ecran-rejoindre-equipe').waitFor();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });

    let joinMs = 0;
    let started = Date.now();
    await page.getByTestId('btn-valider-invitation').click();
    await page.getByTestId('bloc-premier-acces').waitFor();
    joinMs += Date.now() - started;
    await page.getByTestId('rejoindre-mdp').fill(awa.password);
    await page.getByTestId('rejoindre-pin').fill(awa.pin);
    await page.getByTestId('rejoindre-nouveau-mdp').fill('personnel');
    await page.getByTestId('rejoindre-confirmation-mdp').fill('personnel');
    await page.getByTestId('rejoindre-nouveau-pin').fill('555555');
    await page.getByTestId('rejoindre-confirmation-pin').fill('555555');
    started = Date.now();
    await page.getByTestId('btn-connexion-equipe').click();
    // Polled by timer on text alone: polling every frame, or through the layout, would slow the page it times.
    await page.waitForFunction(
      (count) =>
        document.querySelector('[data-testid="banniere-wifi-secondaire"]') !== null &&
        (document.body.textContent ?? '').replace(/\s/g, '').includes(String(count)),
      RECORDS,
      { timeout: 120_000, polling: 100 },
    );
    joinMs += Date.now() - started;
    // The figures stand for the worker's path: a page that fell back to its own requests measures another.
    if (!page.workers().some((worker) => worker.url().includes('snapshotWorker'))) {
      throw new Error("the collaborator's page runs without its snapshot worker");
    }

    await watchDomChanges(page);
    let count = RECORDS;
    const files = owner.tables[TABLE]!;
    const periodic = await medianOf(cdp, 'periodic', () => periodicUnchanged(page, cdp, answers, count));
    const pressed = await medianOf(cdp, 'pressed', () => unchangedRefresh(page, cdp, answers, count));
    /** The owner adds one import file, after touching every other one when `all`; the new count. */
    const pushNewFile = async (all: boolean) => {
      count += 1;
      if (all) {
        const stamp = new Date().toISOString();
        for (const file of files) file.modifie_le = stamp;
      }
      files.push(importFile(count - 1));
      await owner.push();
      return count;
    };
    const oneChange = await medianOf(cdp, 'one-change', () =>
      refreshAfterChange(page, cdp, answers, () => pushNewFile(false), 'change list'),
    );
    const full = await medianOf(cdp, 'full', () =>
      refreshAfterChange(page, cdp, answers, () => pushNewFile(true), 'full snapshot'),
    );
    return {
      figures: {
        joinMs,
        periodicMs: periodic.ms,
        pressedMs: pressed.ms,
        oneChangeMs: oneChange.ms,
        fullMs: full.ms,
        answers: {
          periodic: periodic.answer,
          pressed: pressed.answer,
          oneChange: oneChange.answer,
          full: full.answer,
        },
      },
      chromiumVersion: browser.version(),
    };
  } finally {
    await browser.close();
    await ownerBrowser.close();
    await host.stop();
  }
}

interface OwnerFigures {
  /** Percent of the owner's main thread busy while sharing and nothing changes. */
  sharingPct: number;
  /** The same page's percent over the same screen before sharing started. */
  quietPct: number;
  /** Snapshots pushed during the idle minute: the rise of the server's revision, as nothing else changes. */
  pushes: number;
  /** The connected collaborator's refreshes during that minute, and how many the server answered 304. */
  polls: number;
  unchanged: number;
}

/** Main-thread busy share of the page over `ms`, from the task time Chromium reports. */
async function busyShare(page: Page, cdp: CDPSession, ms: number): Promise<number> {
  const before = await taskSeconds(cdp);
  const started = Date.now();
  await page.waitForTimeout(ms);
  return ((await taskSeconds(cdp)) - before) / ((Date.now() - started) / 1000);
}

/** The sharing server's revision, asked through the owner page's host bridge. */
async function serverRevision(page: Page): Promise<number> {
  const status = await page.evaluate(() =>
    (
      window as unknown as { quaivexHote: { invoke(commande: string, args: unknown): Promise<string> } }
    ).quaivexHote.invoke('etat_serveur_wifi', {}),
  );
  return (JSON.parse(status) as { revision: number }).revision;
}

/** A connected collaborator's phone: a refresh every 4 s with the tag of the copy it holds. */
function pollLikeAPhone(base: string, token: string) {
  let running = true;
  const counts = { polls: 0, unchanged: 0 };
  const done = (async () => {
    let etag: string | undefined;
    while (running) {
      const response = await fetch(`${base}/api/wifi/snapshot`, {
        headers: { authorization: `Bearer ${token}`, ...(etag ? { 'if-none-match': etag } : {}) },
      });
      await response.arrayBuffer();
      etag = response.headers.get('etag') ?? etag;
      counts.polls += 1;
      if (response.status === 304) counts.unchanged += 1;
      await new Promise((resolve) => setTimeout(resolve, COLLABORATOR_PERIOD_MS));
    }
  })();
  return {
    counts,
    stop: async () => {
      running = false;
      await done;
    },
  };
}

/**
 * The owner's application (the real exchange cycle) sharing 10,000 import files with one collaborator
 * connected, on the dashboard, while nothing changes: its main thread's busy share over a minute,
 * against the same page before sharing.
 */
async function ownerRun(): Promise<{ figures: OwnerFigures; chromiumVersion: string }> {
  const host = await startHost();
  const browser = await launchBrowser();
  let phone: ReturnType<typeof pollLikeAPhone> | undefined;
  try {
    const { page } = await ownerWindow(browser, host.url, viewports.desktop);
    await putStored(page, TABLE, importFiles(RECORDS));
    await switchTo(page, await ownerId(page));
    const shell = new ShellPage(page);
    const team = new TeamPage(page);
    const awa = { nomComplet: 'Awa Diallo', identifiant: 'awa', motDePasse: 'initial-1', pin: '314159' };
    await shell.goTo('desktop', 'equipe');
    const { code } = await team.createCollaborator({ ...awa, role: 'gestionnaire' });

    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    await shell.goTo('desktop', 'accueil');
    await page.waitForTimeout(OWNER_SETTLE_MS);
    const quietPct = (await busyShare(page, cdp, OWNER_QUIET_MS)) * 100;

    await shell.goTo('desktop', 'equipe');
    const urlBase = await team.startSharing();
    const client = new TeamClient(urlBase);
    await client.joinAndSignIn(code, awa);
    phone = pollLikeAPhone(urlBase, client.token);
    await shell.goTo('desktop', 'accueil');
    await page.waitForTimeout(OWNER_SETTLE_MS);

    const polled = { ...phone.counts };
    const revision = await serverRevision(page);
    const sharingPct = (await busyShare(page, cdp, OWNER_IDLE_MS)) * 100;
    const figures: OwnerFigures = {
      sharingPct,
      quietPct,
      pushes: (await serverRevision(page)) - revision,
      polls: phone.counts.polls - polled.polls,
      unchanged: phone.counts.unchanged - polled.unchanged,
    };
    return { figures, chromiumVersion: browser.version() };
  } finally {
    await phone?.stop();
    await browser.close();
    await host.stop();
  }
}

function ownerSection(
  runs: readonly OwnerFigures[],
  chromiumVersion: string,
  loads: [number, number],
): string {
  const first = runs[0]!;
  const pushes = runs.map((run) => run.pushes).join(', ');
  return [
    OWNER_MARKERS.start,
    "## Owner's exchange cycle while nothing changes",
    '',
    `${machineText(chromiumVersion)}; ${runsText(runs.length)}. ` +
      loadText({ chromiumVersion, loadBefore: loads[0], loadAfter: loads[1] }),
    '',
    "The owner's own application on `quaivex --headless` (desktop window, no throttle) holds " +
      `${RECORDS.toLocaleString('en-US')} import files and shares them with one collaborator connected, ` +
      `whose phone refreshes every ${COLLABORATOR_PERIOD_MS / 1000} s with the tag of its copy ` +
      `(${first.unchanged} of ${first.polls} answered 304 in the first run). The page stays on the ` +
      'dashboard. Busy share: main-thread task time (CDP `TaskDuration`) over ' +
      `${OWNER_IDLE_MS / 1000} s of sharing, against ${OWNER_QUIET_MS / 1000} s of the same page before ` +
      `sharing started. Snapshots pushed during the minute of sharing (rise of the server's revision), ` +
      `by run: ${pushes}.`,
    '',
    '| Figure | Median (%) | Range (%) | Target |',
    '| --- | ---: | ---: | --- |',
    `| Busy while sharing, nothing changing | ${spreadCells(runs.map((run) => run.sharingPct))} | ≤ 5 % |`,
    `| Busy before sharing | ${spreadCells(runs.map((run) => run.quietPct))} | — |`,
    OWNER_MARKERS.end,
  ].join('\n');
}

function section(runs: readonly RunFigures[], chromiumVersion: string, loads: [number, number]): string {
  const answers = runs[0]!.answers;
  const line = (label: string, values: number[], target: string) =>
    `| ${label} | ${spreadCells(values)} | ${target} |`;
  return [
    MARKERS.start,
    '## Collaborator device at 4× CPU throttle',
    '',
    `${machineText(chromiumVersion)}; ${runsText(runs.length)}. ` +
      loadText({ chromiumVersion, loadBefore: loads[0], loadAfter: loads[1] }),
    '',
    `The owner is \`quaivex --headless\` sharing ${RECORDS.toLocaleString('en-US')} import files; the ` +
      'collaborator is a phone-sized Chromium window reaching the sharing server by a LAN name (no ' +
      'secure context: digests in the WebAssembly worker), throttled 4× through ' +
      '`Emulation.setCPUThrottlingRate` once the join screen shows. Join: from "Valider le code ' +
      'd\'invitation" to the invitation\'s first-access form, plus from "Enregistrer mes accès" (four ' +
      'digests, sign-in, first snapshot) to the dashboard showing the count. Refresh: main-thread task ' +
      'time (CDP `TaskDuration`) on the dashboard, less the same span of the page idle, median of ' +
      `${REFRESHES} per run; the snapshot route is asked by the page's snapshot worker (the run fails ` +
      'when the page runs without it), whose requests and answers the page reports; every request and ' +
      'answer is watched and each sample fails the run unless it was the kind it stands for. Nothing ' +
      `changed: the worker's own ${COLLABORATOR_PERIOD_MS / 1000}-second refresh, from ` +
      `${PERIODIC_LEAD_MS.toLocaleString('en-US')} ms before it is due up to two frames and 100 ms ` +
      'after its answer, a window holding exactly that request and answer ' +
      `(${answers.periodic}, and no change to the page). Synchroniser pressed, nothing changed: a ` +
      'press between two periodic refreshes, up to two frames and 100 ms after the answer ' +
      `(${answers.pressed}, and no change to the page). After one change and full: the owner ` +
      'pushes (one import file added; every file changed and one added) right after one of the ' +
      'page\'s periodic refreshes, then "Synchroniser" is pressed: from the press to the count showing ' +
      'the new file, two frames and 100 ms later; a window that a periodic refresh fell into is taken ' +
      `again (${answers.oneChange}; ${answers.full}).`,
    '',
    '| Figure | Median (ms) | Range (ms) | Target |',
    '| --- | ---: | ---: | --- |',
    line(
      'Join → dashboard',
      runs.map((figures) => figures.joinMs),
      '≤ 5,000 ms',
    ),
    line(
      'Refresh, nothing changed',
      runs.map((figures) => figures.periodicMs),
      '≤ 5 ms',
    ),
    line(
      'Synchroniser pressed, nothing changed',
      runs.map((figures) => figures.pressedMs),
      '≤ 5 ms',
    ),
    line(
      'Refresh after one change',
      runs.map((figures) => figures.oneChangeMs),
      '≤ 50 ms',
    ),
    line(
      'Full refresh',
      runs.map((figures) => figures.fullMs),
      '≤ 300 ms',
    ),
    MARKERS.end,
  ].join('\n');
}

async function collaboratorPart(output: string, runCount: number): Promise<void> {
  const loadBefore = loadavg()[0] ?? 0;
  const runs: RunFigures[] = [];
  let chromiumVersion = '';
  for (let run = 1; run <= runCount; run += 1) {
    const { figures, chromiumVersion: version } = await oneRun();
    runs.push(figures);
    chromiumVersion = version;
    console.log(
      `run ${run}/${runCount}: join ${formatMs(figures.joinMs)} ms, periodic unchanged ` +
        `${formatMs(figures.periodicMs)} ms (${figures.answers.periodic}), pressed unchanged ` +
        `${formatMs(figures.pressedMs)} ms (${figures.answers.pressed}), one change ` +
        `${formatMs(figures.oneChangeMs)} ms (${figures.answers.oneChange}), full ` +
        `${formatMs(figures.fullMs)} ms (${figures.answers.full})`,
    );
  }
  const text = section(runs, chromiumVersion, [loadBefore, loadavg()[0] ?? 0]);
  if (!profileDir) writeSection(output, text, MARKERS);
  console.log(text);
}

async function ownerPart(output: string, runCount: number): Promise<void> {
  const loadBefore = loadavg()[0] ?? 0;
  const runs: OwnerFigures[] = [];
  let chromiumVersion = '';
  for (let run = 1; run <= runCount; run += 1) {
    const { figures, chromiumVersion: version } = await ownerRun();
    runs.push(figures);
    chromiumVersion = version;
    console.log(
      `owner run ${run}/${runCount}: busy ${figures.sharingPct.toFixed(2)} % sharing, ` +
        `${figures.quietPct.toFixed(2)} % before; ${figures.pushes} pushes; phone ` +
        `${figures.unchanged}/${figures.polls} answered 304`,
    );
  }
  const text = ownerSection(runs, chromiumVersion, [loadBefore, loadavg()[0] ?? 0]);
  writeSection(output, text, OWNER_MARKERS);
  console.log(text);
}

const PARTS = ['collaborator', 'owner'] as const;

async function main(): Promise<void> {
  const { values } = parseArgs({
    options: {
      output: { type: 'string' },
      runs: { type: 'string', default: '3' },
      parts: { type: 'string', default: PARTS.join(',') },
      profile: { type: 'string' },
    },
  });
  const usage =
    'usage: collaborator.js --output <file.md> [--runs N] [--parts collaborator,owner] [--profile <dir>]';
  profileDir = values.profile;
  if (profileDir) mkdirSync(profileDir, { recursive: true });
  const runCount = runCountOf(values.runs, usage);
  const parts = values.parts.split(',');
  if (!values.output || parts.some((part) => !PARTS.includes(part as (typeof PARTS)[number])))
    throw new Error(usage);
  giveUpAfter('collaborator', GIVE_UP_MS);
  if (parts.includes('collaborator')) await collaboratorPart(values.output, runCount);
  if (parts.includes('owner')) await ownerPart(values.output, runCount);
}

main().then(
  () => process.exit(0),
  (error: unknown) => {
    console.error(error);
    process.exit(1);
  },
);
