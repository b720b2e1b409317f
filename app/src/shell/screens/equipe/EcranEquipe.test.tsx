// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Account } from '../../../accounts';
import { defaultIdentity } from '../../../accounts';
import type { StatutServeurWifi } from '../../../platform/host';
import { openFreshStore } from '../../../store/testing';
import { OwnerSharing, TEAM_MESSAGES } from '../../../team/owner';
import type { Invitation, SharingHost } from '../../../team/owner';
import { EcranEquipe } from './EcranEquipe';

const owner: Account = {
  id: '0-owner',
  identifiant: 'gerant',
  nom_complet: 'Jean Moukala',
  role: 'proprietaire',
  sel_hex: '',
  pin_hash_hex: '',
  actif: true,
  cree_le: '',
};
const awa: Account = {
  ...owner,
  id: '1-awa',
  identifiant: 'awa',
  nom_complet: 'Awa Diallo',
  role: 'operateur',
  premier_acces: true,
};
const binta: Account = {
  ...awa,
  id: '2-binta',
  identifiant: 'binta',
  nom_complet: 'Binta',
  premier_acces: false,
  actif: false,
};

const running: StatutServeurWifi = {
  actif: true,
  ip: '192.168.1.20',
  port: 47820,
  url_base: 'http://192.168.1.20:47820',
  sessions: [
    {
      session_id: 'aaaabbbbccccdddd0000111122223333',
      identifiant: 'awa',
      nom_complet: 'Awa Diallo',
      role: 'gestionnaire',
      device_label: 'iPhone / iPad',
      derniere_activite_ms: new Date(2026, 10, 29, 9, 5, 7).getTime(),
    },
  ],
  revision: 5,
};

const invitation: Invitation = {
  code: '042917',
  collaborateur_id: '1-awa',
  identifiant: 'awa',
  nom_complet: 'Awa Diallo',
  telephone_whatsapp: '+242 06 000 00 01',
  lien_local: 'http://127.0.0.1:5173/rejoindre-equipe?invite=042917',
  cree_le: '2026-11-29T08:00:00.000Z',
  expire_le: '2026-11-29T08:15:00.000Z',
  expire_le_ms: Date.UTC(2026, 10, 29, 8, 15),
  statut: 'active',
};

/** A host whose sessions end when revoked, as the sharing server's do. */
function fakeHost(): SharingHost {
  let sessions = running.sessions;
  return {
    demarrerServeurWifi: vi.fn(async () => running),
    arreterServeurWifi: vi.fn(async () => undefined),
    etatServeurWifi: vi.fn(async () => ({ ...running, sessions })),
    majSnapshotWifi: vi.fn(async () => ({ ok: true, revision: 6 })),
    tirerMutationsWifi: vi.fn(async () => ({
      mutations: [],
      comptes_maj: null,
      invitations_maj: null,
      sessions,
      revision: 6,
    })),
    revoquerSessionWifi: vi.fn(async (handle: string) => {
      sessions = sessions.filter((session) => session.session_id !== handle);
    }),
  };
}

const controllers: OwnerSharing[] = [];
afterEach(() => {
  cleanup();
  for (const controller of controllers.splice(0)) controller.dispose();
  vi.restoreAllMocks();
});

async function shown(options: { hostPresent: boolean }) {
  const store = await openFreshStore();
  for (const account of [owner, awa, binta]) await store.db.put('comptes', account);
  const host = fakeHost();
  const partage = new OwnerSharing({ store, host, hostPresent: () => options.hostPresent });
  controllers.push(partage);
  await partage.init();
  render(
    <EcranEquipe
      partage={partage}
      compte={owner}
      structure={{ ...defaultIdentity(), paysCode: 'SN' }}
      onConflitsPaquet={() => undefined}
      onDonneesModifiees={() => undefined}
    />,
  );
  await screen.findByText('awa');
  return { partage, host };
}

describe('team screen', () => {
  it('without the host: grey badge, the browser-mode message, the dial code of the country in the WhatsApp field', async () => {
    const { host } = await shown({ hostPresent: false });
    expect(screen.getByTestId('badge-serveur-wifi').textContent).toBe('Serveur Wi-Fi arrêté');
    expect(screen.getByTestId<HTMLInputElement>('input-collab-whatsapp').value).toBe('+221 ');
    fireEvent.click(screen.getByTestId('btn-toggle-wifi'));
    expect((await screen.findByTestId('message-equipe')).textContent).toBe(TEAM_MESSAGES.navigateur);
    expect(host.demarrerServeurWifi).not.toHaveBeenCalled();
    expect(screen.queryByTestId('bloc-appareils')).toBeNull();
  });

  it('while sharing: the devices of the status, each revoked by its handle', async () => {
    const { host } = await shown({ hostPresent: true });
    expect(screen.getByTestId('badge-serveur-wifi').textContent).toBe('Actif · http://192.168.1.20:47820');
    expect(screen.getByTestId('btn-toggle-wifi').textContent).toBe('Arrêter le partage Wi-Fi');
    const rows = within(screen.getByTestId('table-appareils')).getAllByRole('row');
    expect(
      within(rows[1]!)
        .getAllByRole('cell')
        .map((cell) => cell.textContent),
    ).toEqual(['Awa Diallo (awa)', 'Gestionnaire', 'iPhone / iPad', '09:05:07', 'Révoquer cet appareil']);
    fireEvent.click(screen.getByTestId('btn-revoquer-appareil-aaaabbbbccccdddd0000111122223333'));
    await waitFor(() => expect(screen.queryByTestId('table-appareils')).toBeNull());
    expect(host.revoquerSessionWifi).toHaveBeenCalledWith('aaaabbbbccccdddd0000111122223333');
    expect(screen.getByTestId('bloc-appareils').textContent).toContain('Appareils secondaires connectés (0)');
  });

  it('the invitation block: code, link following the server, message, QR code and copies', async () => {
    const { partage } = await shown({ hostPresent: true });
    act(() => partage.update({ invitationAffichee: invitation }));
    const link = 'http://192.168.1.20:47820/rejoindre-equipe?invite=042917';
    expect(screen.getByTestId('code-invitation').textContent).toBe('042917');
    expect(screen.getByTestId('lien-invitation').textContent).toBe(link);
    const message = screen.getByTestId('message-invitation').textContent ?? '';
    expect(message.split('\n')).toContain(link);
    expect(message).toContain('Si votre invitation a expiré, demandez-en une nouvelle à Jean Moukala.');
    const qr = screen.getByTestId<HTMLImageElement>('qr-invitation');
    expect([qr.width, qr.height]).toEqual([176, 176]);
    expect(qr.src).toMatch(/^data:image\/svg\+xml/);
    expect(decodeURIComponent(qr.src)).toContain('width="200"');
    expect(screen.getByText('Scanner pour rejoindre')).toBeTruthy();

    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    fireEvent.click(screen.getByTestId('btn-copier-lien'));
    await waitFor(() =>
      expect(screen.getByTestId('message-equipe').textContent).toBe(TEAM_MESSAGES.lienCopie),
    );
    expect(writeText).toHaveBeenLastCalledWith(link);
    fireEvent.click(screen.getByTestId('btn-copier-invitation'));
    await waitFor(() =>
      expect(screen.getByTestId('message-equipe').textContent).toBe(TEAM_MESSAGES.messageCopie),
    );
    expect(writeText).toHaveBeenLastCalledWith(message);
  });

  it('the accounts: badges, and the actions each one offers', async () => {
    await shown({ hostPresent: false });
    const cells = (identifiant: string) =>
      within(screen.getByTestId(`ligne-compte-${identifiant}`))
        .getAllByRole('cell')
        .map((cell) => cell.textContent);
    expect(cells('gerant')).toEqual(['gerant', 'Jean Moukala', 'Propriétaire', '—', 'Actif', 'Maître']);
    expect(cells('awa')).toEqual([
      'awa',
      'Awa Diallo',
      'Opérateur',
      'À personnaliser',
      'Actif',
      'Inviter (15 min)Révoquer',
    ]);
    expect(cells('binta')).toEqual(['binta', 'Binta', 'Opérateur', 'Personnalisé', 'Révoqué', 'Réactiver']);
  });

  it('refuses a code that is not six digits, and keeps only digits in the input', async () => {
    await shown({ hostPresent: false });
    const input = screen.getByTestId<HTMLInputElement>('input-code-validation');
    fireEvent.change(input, { target: { value: '12a3' } });
    expect(input.value).toBe('123');
    fireEvent.click(screen.getByTestId('btn-valider-invitation'));
    expect((await screen.findByTestId('message-equipe')).textContent).toBe(
      "Saisissez le code d'invitation à 6 chiffres.",
    );
  });
});
