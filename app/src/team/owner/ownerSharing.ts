// The owner's side of team sharing, held above the screens so that it keeps running while the team
// screen is closed or the window is locked: the server status, the accounts and invitations the team
// screen shows, and the exchange cycle with the sharing server.

import { readAccounts } from '../../accounts';
import type { Account } from '../../accounts';
import * as hostCommands from '../../platform/host';
import type { ReleveMutationsWifi, StatutServeurWifi } from '../../platform/host';
import {
  STORES,
  announceOutsideWrites,
  changeMarker,
  deleteRecords,
  inTransaction,
  onSharedWrite,
  saveRecord,
} from '../../store';
import type { JournalInput, LocalStore } from '../../store';
import { INVITATION_LIMIT, readInvitationList } from './invitations';
import type { Invitation } from './invitations';
import { REJECTED_ACTION, applyQueue } from './pulledChanges';
import type { PulledChange, RejectedChange } from './pulledChanges';
import { STOPPED_STATUS, readStatus, withPulledSessions, withoutSessions } from './serverStatus';
import { accountsToStore, mergeInvitations } from './serverUpdates';
import { buildSnapshot } from './snapshot';
import { readInvitations, readPulledQueue, updateInvitations, writePulledQueue } from './teamStore';

export const CYCLE_PERIOD_MS = 2000;
/** Quiet time after a write before the cycle runs: a burst of writes (an import) costs one cycle. */
export const AFTER_WRITE_DELAY_MS = 250;

export interface SharingHost {
  demarrerServeurWifi(port: number, snapshotJson: string): Promise<StatutServeurWifi>;
  arreterServeurWifi(): Promise<void>;
  etatServeurWifi(): Promise<StatutServeurWifi>;
  majSnapshotWifi(snapshotJson: string): Promise<unknown>;
  tirerMutationsWifi(): Promise<ReleveMutationsWifi>;
  revoquerSessionWifi(sessionId: string): Promise<void>;
}

export interface SharingState {
  readonly statut: StatutServeurWifi;
  readonly comptes: readonly Account[];
  readonly invitations: readonly Invitation[];
  /** The invitation shown under the creation card, if any. */
  readonly invitationAffichee: Invitation | null;
  /** The team screen's message line. */
  readonly message: string;
}

export interface OwnerSharingOptions {
  readonly store: LocalStore;
  readonly host?: SharingHost;
  readonly hostPresent?: () => boolean;
  /** Pulled changes reached the store: the per-module figures are out of date. */
  readonly onDonneesAppliquees?: () => void;
  /** Accounts changed (here or from the server): whoever lists them reads them again. */
  readonly onComptesModifies?: () => void;
}

export function rejectionEntry(rejet: RejectedChange): JournalInput {
  return {
    utilisateur: rejet.utilisateur,
    action: REJECTED_ACTION,
    cible: rejet.cible,
    details: rejet.opUuid === '' ? `motif=${rejet.motif}` : `motif=${rejet.motif} op=${rejet.opUuid}`,
  };
}

async function applyChange(store: LocalStore, change: PulledChange): Promise<void> {
  if (change.type === 'upsert')
    await saveRecord(store, change.table, change.record, change.utilisateur, false);
  else await deleteRecords(store, change.table, [change.id], change.utilisateur);
}

export class OwnerSharing {
  readonly store: LocalStore;
  readonly host: SharingHost;
  private readonly hostPresent: () => boolean;
  private readonly options: OwnerSharingOptions;
  private state: SharingState;
  private readonly listeners = new Set<() => void>();
  private timer: ReturnType<typeof setInterval> | undefined;
  private afterWrite: ReturnType<typeof setTimeout> | undefined;
  private readonly stopListening: () => void;
  private loop: Promise<void> | undefined;
  private runAgain = false;
  private disposed = false;
  /** Pulled changes not yet applied, in order; mirrors the stored queue. */
  private queue: unknown[] = [];
  private queueStored = true;
  private rejectedToJournal: RejectedChange[] = [];
  /** Server-side account and invitation changes pulled but not stored yet. */
  private serverAccounts: unknown[] | null = null;
  private serverInvitations: Invitation[] | null = null;
  /** The change marker the last snapshot pushed was built after; undefined before the first push. */
  private pushedMarker: number | undefined;
  /** Sessions revoked from this device, kept out of every status read after. */
  private readonly revokedSessions = new Set<string>();

  constructor(options: OwnerSharingOptions) {
    this.options = options;
    this.store = options.store;
    this.host = options.host ?? hostCommands;
    this.hostPresent = options.hostPresent ?? hostCommands.hasHost;
    this.state = {
      statut: STOPPED_STATUS,
      comptes: [],
      invitations: [],
      invitationAffichee: null,
      message: '',
    };
    this.stopListening = onSharedWrite(this.store, () => this.cycleAfterWrite());
  }

  getState = (): SharingState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  update(change: Partial<SharingState>): void {
    this.state = { ...this.state, ...change };
    for (const listener of this.listeners) listener();
  }

  hostPresentNow(): boolean {
    return this.hostPresent();
  }

  /** Sharing as the cycle sees it: the host is there and the server is shown as running. */
  partageActif(): boolean {
    return this.hostPresent() && this.state.statut.actif;
  }

  /**
   * Reads the accounts, the invitations and the changes kept from an earlier run, then the server's
   * state; a server already running (the page was reloaded) resumes the cycle.
   */
  async init(): Promise<void> {
    const [comptes, invitations] = await Promise.all([readAccounts(this.store), readInvitations(this.store)]);
    this.queue = await readPulledQueue(this.store);
    this.update({ comptes, invitations: invitations ?? [] });
    if (this.queue.length > 0) await this.settleQueue();
    if (!this.hostPresent()) return;
    try {
      this.setStatus(readStatus(await this.host.etatServeurWifi()));
    } catch {
      // The status stays "stopped"; starting sharing asks the host again.
    }
  }

  dispose(): void {
    this.disposed = true;
    this.stopTimer();
    clearTimeout(this.afterWrite);
    this.stopListening();
    this.listeners.clear();
  }

  /** Data, accounts, invitations or identity were written: the server hears of it without waiting a tick. */
  private cycleAfterWrite(): void {
    if (!this.partageActif() || this.disposed) return;
    clearTimeout(this.afterWrite);
    this.afterWrite = setTimeout(() => void this.cycle(), AFTER_WRITE_DELAY_MS);
  }

  setStatus(statut: StatutServeurWifi): void {
    this.update({ statut: withoutSessions(statut, this.revokedSessions) });
    if (this.partageActif()) this.startTimer();
    else this.stopTimer();
  }

  /** A session revoked by its handle: its row goes now, and a pull already under way cannot bring it back. */
  forgetSession(sessionId: string): void {
    this.revokedSessions.add(sessionId);
    this.update({ statut: withoutSessions(this.state.statut, this.revokedSessions) });
  }

  async reloadAccounts(): Promise<void> {
    this.update({ comptes: await readAccounts(this.store) });
    this.options.onComptesModifies?.();
  }

  /** Marks the snapshot as pushed for everything written before `marker` was read. */
  notePushed(marker: number): void {
    this.pushedMarker = marker;
  }

  async snapshotJson(): Promise<{ json: string; marker: number }> {
    // Read before the snapshot: a write landing meanwhile then moves the marker and is pushed next time.
    const marker = changeMarker(this.store);
    const snapshot = await buildSnapshot(this.store, this.state.invitations, this.queue);
    return { json: JSON.stringify(snapshot), marker };
  }

  /**
   * One exchange with the server. While one is under way no second one starts: the running one goes
   * round once more instead, and the promise returned settles after that round, so a caller that
   * waits knows the server has seen what was written before it asked.
   */
  cycle(): Promise<void> {
    if (this.loop) {
      this.runAgain = true;
      return this.loop;
    }
    this.loop = this.runRounds().finally(() => {
      this.loop = undefined;
    });
    return this.loop;
  }

  private async runRounds(): Promise<void> {
    do {
      this.runAgain = false;
      await this.cycleOnce();
    } while (this.runAgain && !this.disposed);
  }

  private async cycleOnce(): Promise<void> {
    if (!this.partageActif() || this.disposed) return;
    let pull: ReleveMutationsWifi;
    try {
      pull = await this.host.tirerMutationsWifi();
    } catch {
      return;
    }
    this.receive(pull);
    await this.settleQueue();
    await this.settleServerAccounts();
    await this.settleServerInvitations();
    if (this.disposed) return;
    this.update({
      statut: withoutSessions(withPulledSessions(this.state.statut, pull), this.revokedSessions),
    });
    await this.pushIfChanged();
  }

  /** Takes what a pull hands over into memory; from here on, only this device holds it. */
  private receive(pull: ReleveMutationsWifi): void {
    if (Array.isArray(pull.mutations) && pull.mutations.length > 0) {
      this.queue = [...this.queue, ...pull.mutations];
      this.queueStored = false;
    }
    if (Array.isArray(pull.comptes_maj) && pull.comptes_maj.length > 0) {
      this.serverAccounts = [...(this.serverAccounts ?? []), ...pull.comptes_maj];
    }
    const invitations = readInvitationList(pull.invitations_maj);
    if (invitations) this.serverInvitations = invitations;
  }

  private async storeQueue(): Promise<boolean> {
    const rejected = this.rejectedToJournal;
    try {
      await writePulledQueue(this.store, this.queue, rejected.map(rejectionEntry));
      this.queueStored = true;
      this.rejectedToJournal = this.rejectedToJournal.slice(rejected.length);
      return true;
    } catch {
      return false;
    }
  }

  /**
   * Stores the received changes before applying any (a window closed part-way loses nothing), applies
   * them in order, then stores what is left with the journal entries of the ones dropped.
   */
  private async settleQueue(): Promise<void> {
    if (!this.queueStored) await this.storeQueue();
    if (this.queue.length === 0) return;
    const written = new Set<string>();
    const outcome = await applyQueue(this.queue, async (change) => {
      await applyChange(this.store, change);
      written.add(change.table);
    });
    // Screens follow what was applied even when storing the rest of the queue fails below.
    announceOutsideWrites(this.store, written);
    if (outcome.remaining.length === this.queue.length && outcome.rejected.length === 0) return;
    this.queue = [...outcome.remaining];
    this.rejectedToJournal = [...this.rejectedToJournal, ...outcome.rejected];
    this.queueStored = false;
    await this.storeQueue();
    if (outcome.applied > 0) this.options.onDonneesAppliquees?.();
  }

  private async settleServerAccounts(): Promise<void> {
    const received = this.serverAccounts;
    if (!received) return;
    try {
      const changed = accountsToStore(await readAccounts(this.store), received);
      if (changed.length > 0) {
        await inTransaction(this.store, [STORES.comptes], async (tx) => {
          for (const compte of changed) await tx.objectStore(STORES.comptes).put(compte);
        });
      }
      this.serverAccounts = null;
      if (changed.length > 0) await this.reloadAccounts();
    } catch {
      // Kept for the next cycle; no snapshot is pushed meanwhile, or it would undo the server's change.
    }
  }

  private async settleServerInvitations(): Promise<void> {
    const received = this.serverInvitations;
    if (!received) return;
    try {
      const done = await updateInvitations(this.store, this.state.invitations, (local) => ({
        invitations: mergeInvitations(local, received, INVITATION_LIMIT),
        result: undefined,
      }));
      this.serverInvitations = null;
      if (done) this.showInvitations(done.invitations);
    } catch {
      // Kept for the next cycle, as above.
    }
  }

  /** Shows a new list; the invitation on display follows its own status. */
  showInvitations(invitations: readonly Invitation[]): void {
    const shown = this.state.invitationAffichee;
    const current = shown
      ? (invitations.find(
          (candidate) => candidate.code === shown.code && candidate.cree_le === shown.cree_le,
        ) ?? shown)
      : null;
    this.update({ invitations, invitationAffichee: current });
  }

  /** Pushes a snapshot when anything it holds was written since the last push. */
  private async pushIfChanged(): Promise<void> {
    if (this.serverAccounts || this.serverInvitations) return;
    if (this.pushedMarker === changeMarker(this.store)) return;
    try {
      const { json, marker } = await this.snapshotJson();
      await this.host.majSnapshotWifi(json);
      this.pushedMarker = marker;
    } catch {
      // The marker still differs: the next cycle pushes.
    }
  }

  private startTimer(): void {
    if (this.timer !== undefined || this.disposed) return;
    this.timer = setInterval(() => void this.cycle(), CYCLE_PERIOD_MS);
  }

  private stopTimer(): void {
    if (this.timer === undefined) return;
    clearInterval(this.timer);
    this.timer = undefined;
  }
}
