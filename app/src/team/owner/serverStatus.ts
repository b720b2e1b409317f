// The sharing server's status as the team screen shows it, and its connected devices. Devices are
// named by their session handle (`session_id`): the owner's page never holds a collaborator's token.

import type { ReleveMutationsWifi, SessionWifi, StatutServeurWifi } from '../../platform/host';

export const SHARING_PORT = 47820;

export const STOPPED_STATUS: StatutServeurWifi = {
  actif: false,
  ip: '127.0.0.1',
  port: SHARING_PORT,
  url_base: '',
  sessions: [],
  revision: 0,
};

export interface ConnectedDevice {
  readonly sessionId: string;
  readonly identifiant: string;
  readonly nomComplet: string;
  readonly role: string;
  readonly appareil: string;
  readonly derniereActiviteMs: number;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** The devices of a session list; a session without a handle cannot be revoked from here and is not listed. */
export function connectedDevices(sessions: readonly SessionWifi[]): ConnectedDevice[] {
  return sessions.flatMap((session) => {
    const sessionId = text(session.session_id);
    if (sessionId === '') return [];
    const activity = session.derniere_activite_ms;
    return [
      {
        sessionId,
        identifiant: text(session.identifiant),
        nomComplet: text(session.nom_complet),
        role: text(session.role),
        appareil: text(session.device_label),
        derniereActiviteMs: typeof activity === 'number' ? activity : 0,
      },
    ];
  });
}

/** A status answer read defensively: a missing or odd field takes the stopped value. */
export function readStatus(value: unknown): StatutServeurWifi {
  const source = typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
  return {
    actif: source.actif === true,
    ip: typeof source.ip === 'string' ? source.ip : STOPPED_STATUS.ip,
    port: typeof source.port === 'number' ? source.port : STOPPED_STATUS.port,
    url_base: typeof source.url_base === 'string' ? source.url_base : '',
    sessions: Array.isArray(source.sessions)
      ? source.sessions.filter(
          (session): session is SessionWifi => typeof session === 'object' && session !== null,
        )
      : [],
    revision: typeof source.revision === 'number' ? source.revision : 0,
  };
}

export function withPulledSessions(status: StatutServeurWifi, pull: ReleveMutationsWifi): StatutServeurWifi {
  return {
    ...status,
    sessions: Array.isArray(pull.sessions) ? pull.sessions : status.sessions,
    revision: typeof pull.revision === 'number' ? pull.revision : status.revision,
  };
}

/**
 * The status without the sessions revoked here. A pull or status read that left before a revocation
 * still lists the session; a revoked handle never comes back, so it is never shown again.
 */
export function withoutSessions(status: StatutServeurWifi, revoked: ReadonlySet<string>): StatutServeurWifi {
  const isRevoked = (session: SessionWifi) => revoked.has(text(session.session_id));
  if (!status.sessions.some(isRevoked)) return status;
  return { ...status, sessions: status.sessions.filter((session) => !isRevoked(session)) };
}
