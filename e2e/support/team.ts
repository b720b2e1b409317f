import { pbkdf2Sync, randomBytes, randomUUID } from 'node:crypto';
import { chromium, type Browser, type Page } from 'playwright-core';
import { LAN_HOST, chromiumLaunchOptions } from './browser';

// The owner's side of team sharing as a test plays it: accounts and invitations made here with real
// digests, snapshots pushed and mutations pulled through the host's own commands, called from the
// owner's page, with the owner's store kept as plain tables.

export type Row = Record<string, unknown> & { id: string };
export type OwnerTables = Record<string, Row[]>;

export interface Collaborator {
  readonly account: Record<string, unknown> & { id: string; identifiant: string; nom_complet: string };
  readonly pin: string;
  readonly password: string;
}

export function collaborator(
  identifiant: string,
  role: string,
  { pin = '111111', password = 'initial1', premierAcces = true } = {},
): Collaborator {
  const sel = randomBytes(16);
  const digest = (secret: string) => pbkdf2Sync(secret, sel, 600_000, 32, 'sha256').toString('hex');
  return {
    pin,
    password,
    account: {
      id: randomUUID(),
      identifiant,
      nom_affiche: identifiant,
      nom_complet: `Collaborateur ${identifiant}`,
      role,
      sel_hex: sel.toString('hex'),
      pin_hash_hex: digest(pin),
      mot_de_passe_hash_hex: digest(password),
      actif: true,
      premier_acces: premierAcces,
      telephone_whatsapp: '',
      cree_le: new Date().toISOString(),
    },
  };
}

export function invitation(who: Collaborator, code: string, base: string): Record<string, unknown> {
  const now = Date.now();
  return {
    code,
    collaborateur_id: who.account.id,
    identifiant: who.account.identifiant,
    nom_complet: who.account.nom_complet,
    telephone_whatsapp: '',
    lien_local: `${base}/rejoindre-equipe?invite=${code}`,
    cree_le: new Date(now).toISOString(),
    expire_le: new Date(now + 900_000).toISOString(),
    expire_le_ms: now + 900_000,
    statut: 'active',
  };
}

export function row(id: string, version: number, fields: Record<string, unknown>): Row {
  return {
    id,
    op_uuid: randomUUID(),
    version_enregistrement: version,
    cree_le: '2026-12-01T08:00:00.000Z',
    modifie_le: new Date().toISOString(),
    est_formation: false,
    ...fields,
  };
}

async function hostCommand(page: Page, commande: string, args: Record<string, unknown>): Promise<string> {
  return page.evaluate(
    ([name, values]) => {
      const bridge = (
        window as unknown as { quaivexHote: { invoke(c: string, a: unknown): Promise<string> } }
      ).quaivexHote;
      return bridge.invoke(name, values);
    },
    [commande, args] as const,
  );
}

export interface PullRecord {
  mutations: { type: string; table: string; id?: string; record?: Row; utilisateur: string }[];
  comptes_maj: Record<string, unknown>[] | null;
  sessions: { session_id: string; identifiant: string; device_label: string }[];
}

/** The owner's device sharing its data: it keeps its tables as the owner's store would. */
export class SharingOwner {
  readonly tables: OwnerTables;
  accounts: Record<string, unknown>[];
  invitations: Record<string, unknown>[] = [];
  port = 0;

  constructor(
    readonly page: Page,
    tables: OwnerTables,
    accounts: Collaborator[],
  ) {
    this.tables = tables;
    this.accounts = accounts.map((who) => who.account);
  }

  snapshotJson(): string {
    return JSON.stringify({
      app_nom: 'Quaivex',
      app_version: '1.0.1',
      identifiant_paquet: 'com.korvel.quaivex',
      structure: { nomOrganisme: 'Transit Awa & Fils', devise: 'FCFA' },
      comptes: this.accounts,
      invitations: this.invitations,
      tables: this.tables,
      tombstones: [],
    });
  }

  async start(port: number): Promise<void> {
    this.port = port;
    const status = JSON.parse(
      await hostCommand(this.page, 'demarrer_serveur_wifi', { port, snapshotJson: this.snapshotJson() }),
    ) as { actif: boolean; port: number };
    if (!status.actif || status.port !== port) throw new Error(`sharing server not on ${port}`);
  }

  async stop(): Promise<void> {
    await hostCommand(this.page, 'arreter_serveur_wifi', {});
  }

  async push(): Promise<void> {
    await hostCommand(this.page, 'maj_snapshot_wifi', { snapshotJson: this.snapshotJson() });
  }

  /** One exchange cycle: pull, apply what the collaborators changed, push again. */
  async cycle(): Promise<PullRecord> {
    const pulled = JSON.parse(await hostCommand(this.page, 'tirer_mutations_wifi', {})) as PullRecord;
    for (const mutation of pulled.mutations) {
      const rows = (this.tables[mutation.table] ??= []);
      const id = mutation.record?.id ?? mutation.id;
      const at = rows.findIndex((existing) => existing.id === id);
      if (mutation.type === 'delete') {
        if (at >= 0) rows.splice(at, 1);
      } else if (mutation.record) {
        if (at >= 0) rows[at] = mutation.record;
        else rows.push(mutation.record);
      }
    }
    if (pulled.comptes_maj) this.accounts = pulled.comptes_maj;
    await this.push();
    return pulled;
  }

  async revoke(sessionId: string): Promise<void> {
    await hostCommand(this.page, 'revoquer_session_wifi', { token: sessionId });
  }

  /** Saves a record as the owner would, one version up. */
  async saves(table: string, id: string, fields: Record<string, unknown>): Promise<Row> {
    const rows = this.tables[table]!;
    const at = rows.findIndex((existing) => existing.id === id);
    const current = rows[at]!;
    const saved: Row = {
      ...current,
      ...fields,
      op_uuid: randomUUID(),
      version_enregistrement: Number(current.version_enregistrement) + 1,
      modifie_le: new Date().toISOString(),
    };
    rows[at] = saved;
    await this.push();
    return saved;
  }

  collaboratorUrl(path = '/'): string {
    return `http://${LAN_HOST}:${this.port}${path}`;
  }
}

/** A collaborator's browser: the owner's sharing server reached by a LAN name, so not a secure context. */
export function launchCollaboratorBrowser(): Promise<Browser> {
  return chromium.launch({
    ...chromiumLaunchOptions,
    args: [...chromiumLaunchOptions.args, `--host-resolver-rules=MAP ${LAN_HOST} 127.0.0.1`],
  });
}
