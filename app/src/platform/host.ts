// The only module that talks to the desktop host. Everything else asks here, so that the same bundle runs
// in the host's window (bridge present) and in an ordinary browser (bridge absent: "browser mode").

export interface HostBridge {
  invoke(commande: string, args: Record<string, unknown>): Promise<string>;
}

declare global {
  interface Window {
    quaivexHote?: HostBridge;
  }
}

export type HostMode = 'hote' | 'navigateur';

export interface SessionWifi {
  [cle: string]: unknown;
}

export interface StatutServeurWifi {
  actif: boolean;
  ip: string;
  port: number;
  url_base: string;
  sessions: SessionWifi[];
  revision: number;
}

export interface ReleveMutationsWifi {
  mutations: Record<string, unknown>[];
  comptes_maj: Record<string, unknown>[] | null;
  invitations_maj: Record<string, unknown>[] | null;
  sessions: SessionWifi[];
  revision: number;
}

export interface ResultatSnapshotWifi {
  ok: boolean;
  revision: number;
}

export class HoteAbsentError extends Error {
  constructor() {
    super("Commande indisponible : l'application fonctionne dans un navigateur, sans l'hôte de bureau.");
    this.name = 'HoteAbsentError';
  }
}

function bridge(): HostBridge | undefined {
  if (typeof window === 'undefined') return undefined;
  const candidate = window.quaivexHote;
  return candidate && typeof candidate.invoke === 'function' ? candidate : undefined;
}

export function hostMode(): HostMode {
  return bridge() ? 'hote' : 'navigateur';
}

export function hasHost(): boolean {
  return bridge() !== undefined;
}

async function invoke(commande: string, args: Record<string, unknown> = {}): Promise<string> {
  const hote = bridge();
  if (!hote) throw new HoteAbsentError();
  return hote.invoke(commande, args);
}

async function invokeJson<T>(commande: string, args: Record<string, unknown> = {}): Promise<T> {
  return JSON.parse(await invoke(commande, args)) as T;
}

export function enregistrerFichierLocal(args: {
  dossierApp: string;
  nomFichier: string;
  contenuBase64: string;
  ouvrirApres: boolean;
}): Promise<string> {
  return invoke('enregistrer_fichier_local', args);
}

export async function ouvrirUrlExterne(url: string): Promise<void> {
  await invoke('ouvrir_url_externe', { url });
}

export function demarrerServeurWifi(port: number, snapshotJson: string): Promise<StatutServeurWifi> {
  return invokeJson('demarrer_serveur_wifi', { port, snapshotJson });
}

export async function arreterServeurWifi(): Promise<void> {
  await invoke('arreter_serveur_wifi');
}

export function etatServeurWifi(): Promise<StatutServeurWifi> {
  return invokeJson('etat_serveur_wifi');
}

export function majSnapshotWifi(snapshotJson: string): Promise<ResultatSnapshotWifi> {
  return invokeJson('maj_snapshot_wifi', { snapshotJson });
}

export function tirerMutationsWifi(): Promise<ReleveMutationsWifi> {
  return invokeJson('tirer_mutations_wifi');
}

export async function revoquerSessionWifi(token: string): Promise<void> {
  await invoke('revoquer_session_wifi', { token });
}
