// A collaborator's device: its session with the owner's sharing server, the owner's data held in memory
// (never in this device's store), the writes sent to the owner, the offline queue and the conflicts.
// Screens read its state and call its actions; it knows nothing of React.

import { identityFromStored } from '../../accounts';
import type { Account, OrganisationIdentity } from '../../accounts';
import { currentInstant, systemClock } from '../../platform/instant';
import type { Clock } from '../../platform/instant';
import { newUuid, randomBytes } from '../../platform/random';
import type { RandomSource } from '../../platform/random';
import { deviceStorage, windowStorage } from '../../platform/storage';
import type { SafeStorage } from '../../platform/storage';
import type { StoredRecord } from '../../store';
import type { ChoixConflit, Conflit } from '../conflicts';
import { snapshotUpdate } from './snapshotUpdate';
import { mutateOutcome } from './mutateAnswer';
import { mutationRecordId } from './mutation';
import type { Mutation } from './mutation';
import { enqueue, readQueue, writeQueue } from './offlineQueue';
import { replayQueue } from './replay';
import { pageTimerSync } from './periodicSync';
import type { PeriodicAsk, PeriodicNeeds, PeriodicSync, StartPeriodicSync } from './periodicSync';
import { layQueue } from './tables';
import type { Tables } from './tables';
import type { Connexion } from './joinFlow';
import { textOf, wifiApi } from './wifiApi';
import type { WifiApi, WifiReply } from './wifiApi';

export const TOKEN_KEY = 'korvel-wifi-secondary-token';

export const SECONDARY_MESSAGES = {
  sessionNonActive: 'Session Wi-Fi non active.',
  sessionTerminee: 'Session expirée ou révoquée par le Propriétaire.',
  horsLigne: 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.',
  conflit: 'Conflit de version détecté (HTTP 409) : choisissez la version à conserver.',
  deconnexion: "Vous avez été déconnecté de l'équipe.",
} as const;

/** Added to the message of a session that ends while some of its changes still wait to be sent. */
export function waitingText(count: number, compte: Account): string {
  return (
    `${count} opération(s) hors ligne de ${compte.nom_complet || compte.identifiant} restent en attente ` +
    'sur cet appareil : elles seront envoyées à sa prochaine connexion.'
  );
}

/** One change handed over by a module workspace. */
export type ChangementDistant =
  | { type: 'upsert'; table: string; record: StoredRecord; base_version?: number }
  | { type: 'delete'; table: string; id: string };

/** How the owner's device took a change, as the module workspace reads it. */
export interface ReponseDistante {
  ok: boolean;
  horsLigne?: boolean;
  conflit?: boolean;
  message?: string;
  record?: StoredRecord;
}

export interface EtatSecondaire {
  /** The signed-in collaborator; none while the join screen shows. */
  readonly compte?: Account;
  readonly structure: OrganisationIdentity;
  /** The owner's tables with the offline queue laid over them. */
  readonly tables: Tables;
  readonly enLigne: boolean;
  /** Changes waiting in the offline queue. */
  readonly attente: number;
  readonly conflits: readonly Conflit[];
  /** Shown by the join screen: why the last session ended. */
  readonly messageConnexion: string;
}

export interface SecondaryDeviceOptions {
  readonly api?: WifiApi;
  /** Per-window storage of the session token. */
  readonly tokenStorage?: SafeStorage;
  /** Per-device storage of the offline queue. */
  readonly queueStorage?: SafeStorage;
  readonly clock?: Clock;
  readonly random?: RandomSource;
  /** What runs the periodic sync; by default a timer of the page. */
  readonly periodic?: StartPeriodicSync;
}

const NO_TABLES: Tables = {};

function accountFrom(compte: Readonly<Record<string, unknown>>): Account {
  const text = (key: string) => textOf(compte, key);
  return {
    id: text('id'),
    identifiant: text('identifiant'),
    nom_complet: text('nom_complet'),
    role: text('role'),
    // The server never sends salts or digests to a collaborator.
    sel_hex: '',
    pin_hash_hex: '',
    actif: compte.actif !== false,
    premier_acces: compte.premier_acces === true,
    telephone_whatsapp: text('telephone_whatsapp'),
    cree_le: text('cree_le'),
  };
}

function sameAccount(account: Account, held: Account | undefined): boolean {
  return (
    held !== undefined &&
    (Object.keys(account) as (keyof Account)[]).every((key) => account[key] === held[key])
  );
}

export class SecondaryDevice {
  private readonly api: WifiApi;
  private readonly tokens: SafeStorage;
  private readonly queueStorage: SafeStorage;
  private readonly clock: Clock;
  private readonly random: RandomSource;
  private readonly listeners = new Set<() => void>();
  private state: EtatSecondaire;
  /** The server's copy as last received, before the queue is laid over it. */
  private base: Tables = NO_TABLES;
  private etag: string | undefined;
  private heldToken: string | undefined;
  /** The identity as the server last sent it, to tell a repeated one from a change. */
  private structureText: string | undefined;
  /** The signed-in account's changes waiting in the offline queue. */
  private queue: Mutation[] = [];
  /** The account whose session this is, known from the sign-in or the first snapshot. */
  private accountId = '';
  /** Raised whenever a session starts or ends, so that answers to an older session are ignored. */
  private generation = 0;
  private refreshing: Promise<void> | undefined;
  private refreshAgain: Promise<void> | undefined;
  private syncing = false;
  private readonly periodic: PeriodicSync;
  /** Whether the screen runs the periodic sync (while someone is signed in). */
  private periodicOn = false;

  constructor(options: SecondaryDeviceOptions = {}) {
    this.api = options.api ?? wifiApi();
    this.tokens = options.tokenStorage ?? windowStorage();
    this.queueStorage = options.queueStorage ?? deviceStorage();
    this.clock = options.clock ?? systemClock;
    this.random = options.random ?? randomBytes;
    this.state = {
      structure: identityFromStored(undefined),
      tables: NO_TABLES,
      enLigne: true,
      attente: 0,
      conflits: [],
      messageConnexion: '',
    };
    this.periodic = (options.periodic ?? pageTimerSync)({
      answer: (reply, asked) => this.takePeriodic(reply, asked),
      tick: () => void this.synchroniser(),
    });
  }

  getState = (): EtatSecondaire => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(changes: Partial<EtatSecondaire>): void {
    const keys = Object.keys(changes) as (keyof EtatSecondaire)[];
    if (keys.every((key) => this.state[key] === changes[key])) return;
    this.state = { ...this.state, ...changes };
    this.tellNeeds();
    for (const listener of this.listeners) listener();
  }

  /** Whatever runs the periodic sync learns what it needs; called after anything it reads may change. */
  private tellNeeds(): void {
    const token = this.token();
    let mode: PeriodicNeeds['mode'] = 'off';
    if (this.periodicOn && token !== '' && this.state.compte)
      mode = this.queue.length > 0 ? 'tick' : 'refresh';
    this.periodic.update({
      token,
      ...(this.etag === undefined ? {} : { etag: this.etag }),
      online: this.state.enLigne,
      mode,
    });
  }

  /** The screen's periodic sync, from now until the returned function is called. */
  startPeriodicSync = (): (() => void) => {
    this.periodicOn = true;
    this.tellNeeds();
    return () => {
      this.periodicOn = false;
      this.tellNeeds();
    };
  };

  /** Read from this tab's storage once: every refresh needs it, and storage reads are not free. */
  private token(): string {
    this.heldToken ??= this.tokens.read(TOKEN_KEY) ?? '';
    return this.heldToken;
  }

  private showTables(): void {
    this.set({ tables: layQueue(this.base, this.queue), attente: this.queue.length });
  }

  private storeQueue(queue: Mutation[]): void {
    this.queue = queue;
    writeQueue(this.accountId, queue, this.queueStorage);
    this.tellNeeds();
  }

  /** The session is this account's: its own waiting changes, and no one else's, are laid and sent. */
  private takeAccount(accountId: string): void {
    this.accountId = accountId;
    this.queue = readQueue(accountId, this.queueStorage);
    this.tellNeeds();
  }

  /**
   * Forgets the session and the owner's data; the join screen shows `message`, with the number of this
   * account's changes still waiting, which stay on the device for its next session.
   */
  private endSession(message: string): void {
    const waiting = this.queue.length;
    const compte = this.state.compte;
    this.generation += 1;
    this.tokens.remove(TOKEN_KEY);
    this.heldToken = '';
    this.base = NO_TABLES;
    this.etag = undefined;
    this.structureText = undefined;
    this.accountId = '';
    this.queue = [];
    const shown = waiting > 0 && compte ? `${message} ${waitingText(waiting, compte)}`.trim() : message;
    this.state = {
      ...this.state,
      compte: undefined,
      structure: identityFromStored(undefined),
      tables: NO_TABLES,
      attente: 0,
      conflits: [],
      enLigne: true,
      messageConnexion: shown,
    };
    this.tellNeeds();
    for (const listener of this.listeners) listener();
  }

  /** At window start: a token kept by this tab resumes its session, else the join screen shows. */
  async demarrer(): Promise<void> {
    if (!this.token()) return;
    const generation = this.generation;
    const reply = await this.api.snapshot(this.token());
    if (generation !== this.generation) return;
    const update = reply.reseau ? undefined : snapshotUpdate(reply, this.base);
    if (!update || update.kind !== 'copie' || !update.compte) {
      this.endSession(reply.reseau ? '' : textOf(reply.body, 'erreur'));
      return;
    }
    this.takeSnapshot(update.tables, update.etag, update.compte, update.structure);
  }

  /**
   * A sign-in of the join screen: the session starts, and the working shell shows once the owner's data
   * has been fetched (or could not be: the banner then says offline).
   */
  async connecter(connexion: Connexion): Promise<void> {
    this.generation += 1;
    const generation = this.generation;
    this.tokens.write(TOKEN_KEY, connexion.token);
    this.heldToken = connexion.token;
    this.base = NO_TABLES;
    this.etag = undefined;
    this.structureText = undefined;
    this.takeAccount(textOf(connexion.compte, 'id'));
    this.set({
      structure: identityFromStored(connexion.structure),
      messageConnexion: '',
      enLigne: true,
      attente: this.queue.length,
    });
    await this.rafraichir();
    if (generation !== this.generation) return;
    this.set({ compte: this.state.compte ?? accountFrom(connexion.compte) });
  }

  /**
   * One state change for the whole answer, and the account and identity kept as they were when the
   * answer repeats them: a change list that touches one record must not redraw the whole shell.
   */
  private takeSnapshot(
    tables: Tables | undefined,
    etag: string | undefined,
    compte: Readonly<Record<string, unknown>> | undefined,
    structure: unknown,
  ): void {
    this.etag = etag;
    this.tellNeeds();
    const account = compte ? accountFrom(compte) : undefined;
    // A session resumed by this tab learns its account from the first snapshot.
    if (account && this.accountId === '') this.takeAccount(account.id);
    const structureText = structure === undefined ? undefined : JSON.stringify(structure);
    const newStructure = structureText !== undefined && structureText !== this.structureText;
    if (newStructure) this.structureText = structureText;
    if (tables) this.base = tables;
    this.set({
      enLigne: true,
      ...(account && !sameAccount(account, this.state.compte) ? { compte: account } : {}),
      ...(newStructure ? { structure: identityFromStored(structure) } : {}),
      ...(tables ? { tables: layQueue(tables, this.queue), attente: this.queue.length } : {}),
    });
  }

  /**
   * Fetches the owner's data again. A refresh asked for while one runs starts when it ends, so that a
   * change made meanwhile is never missed; further asks share that second one.
   */
  rafraichir(): Promise<void> {
    if (!this.refreshing) {
      const running: Promise<void> = this.refreshOnce().finally(() => {
        if (this.refreshing === running) this.refreshing = undefined;
      });
      this.refreshing = running;
      return running;
    }
    this.refreshAgain ??= this.refreshing.then(() => {
      this.refreshAgain = undefined;
      return this.rafraichir();
    });
    return this.refreshAgain;
  }

  private async refreshOnce(): Promise<void> {
    const token = this.token();
    if (!token) return;
    const generation = this.generation;
    const sentTag = this.etag;
    const reply = await this.api.snapshot(token, sentTag);
    if (generation !== this.generation) return;
    // A periodic answer moved the copy meanwhile: this one may start from records no longer held.
    if (this.etag !== sentTag) {
      await this.refreshOnce();
      return;
    }
    this.takeReply(reply, sentTag);
  }

  /** A periodic refresh made for this session from the copy the device still holds is taken as any. */
  private takePeriodic(reply: WifiReply, asked: PeriodicAsk): void {
    if (!this.state.compte || asked.token !== this.token() || asked.etag !== this.etag) return;
    this.takeReply(reply, asked.etag);
  }

  private takeReply(reply: WifiReply, sentTag: string | undefined): void {
    if (reply.reseau) {
      this.set({ enLigne: false });
      return;
    }
    if (reply.status === 401 || reply.status === 403) {
      this.endSession(textOf(reply.body, 'erreur') || SECONDARY_MESSAGES.sessionTerminee);
      return;
    }
    const update = snapshotUpdate(reply, this.base, sentTag);
    if (!update) {
      this.set({ enLigne: false });
      return;
    }
    if (update.kind === 'inchange') {
      this.set({ enLigne: true });
      return;
    }
    if (update.kind === 'decale') {
      // The next refresh asks for the whole copy.
      this.etag = undefined;
      this.tellNeeds();
      return;
    }
    this.takeSnapshot(update.tables, update.etag, update.compte, update.structure);
  }

  private mutation(changement: ChangementDistant): Mutation {
    const cree_le = currentInstant(this.clock);
    if (changement.type === 'delete') {
      return {
        op_uuid: newUuid(this.random),
        type: 'delete',
        table: changement.table,
        id: changement.id,
        cree_le,
      };
    }
    const given = changement.record.op_uuid;
    return {
      op_uuid: typeof given === 'string' && given !== '' ? given : newUuid(this.random),
      type: 'upsert',
      table: changement.table,
      record: changement.record,
      ...(changement.base_version === undefined ? {} : { base_version: changement.base_version }),
      cree_le,
    };
  }

  /** The owner's copy now holds what it accepted; the next refresh confirms it. */
  private applyAccepted(mutation: Mutation, stored: StoredRecord | undefined): void {
    this.base = layQueue(this.base, [
      mutation.type === 'upsert' ? { ...mutation, record: stored ?? mutation.record } : mutation,
    ]);
    this.showTables();
  }

  /** A module workspace's change, sent to the owner's device. */
  ecrire = async (changement: ChangementDistant): Promise<ReponseDistante> => {
    const token = this.token();
    if (!token) return { ok: false, message: SECONDARY_MESSAGES.sessionNonActive };
    const mutation = this.mutation(changement);
    const generation = this.generation;
    const reply = await this.api.mutate(token, { ...mutation, force: false });
    if (generation !== this.generation) return { ok: false, message: SECONDARY_MESSAGES.sessionNonActive };
    const outcome = mutateOutcome(reply, mutation.type);
    switch (outcome.issue) {
      case 'session':
        this.endSession(outcome.message);
        return { ok: false, message: outcome.message };
      case 'non-recu':
        this.set({ enLigne: false });
        this.storeQueue(enqueue(this.queue, mutation));
        this.showTables();
        return { ok: true, horsLigne: true, message: SECONDARY_MESSAGES.horsLigne };
      case 'conflit':
        if (mutation.type === 'upsert') {
          this.addConflicts([
            {
              id: mutation.record.id,
              table: mutation.table,
              local: mutation.record,
              distant: outcome.current,
              source: 'wifi',
            },
          ]);
        }
        return { ok: false, conflit: true, message: SECONDARY_MESSAGES.conflit };
      case 'accepte':
        this.set({ enLigne: true });
        this.applyAccepted(mutation, outcome.record);
        void this.rafraichir();
        return {
          ok: true,
          record: outcome.record ?? (mutation.type === 'upsert' ? mutation.record : undefined),
        };
      case 'refuse':
        return { ok: false, message: outcome.message };
    }
  };

  private addConflicts(conflits: readonly Conflit[]): void {
    if (conflits.length > 0) this.set({ conflits: [...this.state.conflits, ...conflits] });
  }

  /** Sends the offline queue again, in order; refreshes when nothing stopped it. */
  async rejouer(): Promise<void> {
    const token = this.token();
    if (!token || this.queue.length === 0) return;
    const generation = this.generation;
    const sent = new Set(this.queue);
    const result = await replayQueue([...this.queue], (mutation) =>
      this.api.mutate(token, { ...mutation, force: false }),
    );
    if (generation !== this.generation) return;
    if (result.sessionTerminee !== undefined) {
      this.endSession(result.sessionTerminee);
      return;
    }
    // Changes queued while the replay ran wait behind what it could not send.
    this.storeQueue([...result.reste, ...this.queue.filter((mutation) => !sent.has(mutation))]);
    this.showTables();
    this.addConflicts(result.conflits);
    if (result.interrompu) this.set({ enLigne: false });
    else await this.rafraichir();
  }

  /** The periodic sync and the banner's button: the queue first, else a refresh. Never overlaps itself. */
  async synchroniser(): Promise<void> {
    if (this.syncing || !this.state.compte) return;
    this.syncing = true;
    try {
      if (this.queue.length > 0) await this.rejouer();
      else await this.rafraichir();
    } finally {
      this.syncing = false;
    }
  }

  /** Closes the session: the server is told (its answer does not matter) and the join screen shows. */
  deconnecter = (message: string = SECONDARY_MESSAGES.deconnexion): void => {
    const token = this.token();
    this.endSession(message);
    if (token) void this.api.logout(token);
  };

  /** "Reporter" and Back: the conflicts are dropped, nothing is sent. */
  fermerConflits = (): void => {
    this.set({ conflits: [] });
  };

  /**
   * Settles the first conflict. Keeping the local version sends it over the owner's, based on the
   * owner's version; taking the owner's sends nothing. Either way the record's queued changes are
   * dropped. A local version the owner's device did not receive is queued instead of lost.
   */
  resoudreConflit = async (conflit: Conflit, choix: ChoixConflit): Promise<void> => {
    const token = this.token();
    if (choix === 'local' && token) {
      const keep: Mutation = {
        op_uuid: newUuid(this.random),
        type: 'upsert',
        table: conflit.table,
        record: conflit.local,
        base_version: conflit.distant.version_enregistrement,
        cree_le: currentInstant(this.clock),
      };
      const generation = this.generation;
      const reply = await this.api.mutate(token, { ...keep, force: true });
      if (generation !== this.generation) return;
      const outcome = mutateOutcome(reply, 'upsert');
      if (outcome.issue === 'session') {
        this.endSession(outcome.message);
        return;
      }
      this.dropQueuedFor(conflit);
      if (outcome.issue === 'non-recu') {
        this.set({ enLigne: false });
        this.storeQueue(enqueue(this.queue, keep));
      }
    } else {
      this.dropQueuedFor(conflit);
    }
    this.showTables();
    this.set({ conflits: this.state.conflits.filter((other) => other !== conflit) });
    await this.rafraichir();
  };

  private dropQueuedFor(conflit: Conflit): void {
    this.storeQueue(
      this.queue.filter(
        (mutation) =>
          !(
            mutation.type === 'upsert' &&
            mutation.table === conflit.table &&
            mutationRecordId(mutation) === conflit.id
          ),
      ),
    );
  }
}
