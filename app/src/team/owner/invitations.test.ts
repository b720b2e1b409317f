import { describe, expect, it } from 'vitest';
import type { RandomSource } from '../../platform/random';
import {
  INVITATION_LIMIT,
  VALIDATION_MESSAGES,
  displayedInvitation,
  invitationCode,
  invitationLink,
  invitationMessage,
  newInvitation,
  readInvitationList,
  validateInvitationCode,
  withNewInvitation,
} from './invitations';
import type { Invitation } from './invitations';

/** A random source handing out the given 32-bit values, big-endian, one per call. */
function draws(...values: number[]): RandomSource & { calls: number } {
  const source = Object.assign(
    (length: number) => {
      const value = values[source.calls++] ?? 0;
      const bytes = new Uint8Array(length);
      new DataView(bytes.buffer).setUint32(0, value);
      return bytes;
    },
    { calls: 0 },
  );
  return source;
}

const awa = { id: 'id-awa', identifiant: 'awa', nom_complet: 'Awa Diallo' };
const now = new Date(Date.UTC(2026, 10, 29, 8, 0, 0, 0));

function invitation(
  code: string,
  statut: string,
  creeMs: number,
  extra: Partial<Invitation> = {},
): Invitation {
  return {
    ...newInvitation({
      compte: awa,
      telephone: '',
      base: 'http://h',
      now: new Date(creeMs),
      random: draws(Number(code)),
    }),
    statut,
    ...extra,
  };
}

describe('invitation codes', () => {
  it.each([
    [0, '000000'],
    [42, '000042'],
    [123_456, '123456'],
    [4_293_999_999, '999999'],
  ])('the 32-bit value %i gives the code %s', (value, code) => {
    expect(invitationCode(draws(value))).toBe(code);
  });

  it('draws again above the last whole million, so no code is more likely than another', () => {
    const random = draws(4_294_000_000, 4_294_967_295, 7);
    expect(invitationCode(random)).toBe('000007');
    expect(random.calls).toBe(3);
  });

  it('gives six digits from the real random source', () => {
    const codes = Array.from({ length: 50 }, () => invitationCode());
    expect(codes.every((code) => /^\d{6}$/.test(code))).toBe(true);
    expect(new Set(codes).size).toBeGreaterThan(1);
  });
});

describe('new invitation', () => {
  it('is valid 15 minutes, active, linked from the base without its trailing slashes', () => {
    const made = newInvitation({
      compte: awa,
      telephone: '+242 06 000 00 00',
      base: 'http://192.168.1.20:47820//',
      now,
      random: draws(4321),
    });
    expect(made).toEqual({
      code: '004321',
      collaborateur_id: 'id-awa',
      identifiant: 'awa',
      nom_complet: 'Awa Diallo',
      telephone_whatsapp: '+242 06 000 00 00',
      lien_local: 'http://192.168.1.20:47820/rejoindre-equipe?invite=004321',
      cree_le: '2026-11-29T08:00:00.000Z',
      expire_le: '2026-11-29T08:15:00.000Z',
      expire_le_ms: now.getTime() + 900_000,
      statut: 'active',
    });
  });

  it('goes first, and the 31st pushes the oldest out', () => {
    let list: Invitation[] = [];
    for (let i = 0; i < INVITATION_LIMIT + 1; i += 1) {
      list = withNewInvitation(list, invitation(String(100000 + i), 'active', now.getTime() + i));
    }
    expect(list).toHaveLength(30);
    expect(list[0]?.code).toBe('100030');
    expect(list.at(-1)?.code).toBe('100001');
  });

  it('shows the server address in its link while sharing runs, and its own otherwise', () => {
    const made = invitation('000001', 'active', now.getTime());
    expect(displayedInvitation(made, 'http://10.0.0.5:47821/').lien_local).toBe(
      invitationLink('http://10.0.0.5:47821', '000001'),
    );
    expect(displayedInvitation(made, '')).toBe(made);
  });
});

describe('invitation message', () => {
  it('is the multi-line text with name, network, link, code, expiry and identifier', () => {
    const made = newInvitation({ compte: awa, telephone: '', base: 'http://h:1', now, random: draws(55) });
    const expiry = new Date(made.expire_le_ms);
    const hhmm = `${String(expiry.getHours()).padStart(2, '0')}:${String(expiry.getMinutes()).padStart(2, '0')}`;
    const lines = invitationMessage(made, { nomWifi: 'Bureau', proprietaireNom: 'Jean Moukala' }).split('\n');
    expect(lines).toEqual([
      "*KORVEL | Invitation à rejoindre l'équipe*",
      '',
      'Bonjour *Awa Diallo*,',
      '',
      'Votre accès collaborateur à *Quaivex* est prêt.',
      '',
      "*1. Rejoignez le Wi-Fi de l'équipe*",
      "Connectez votre appareil à Bureau. L'appareil maître doit être allumé et le partage local actif.",
      '',
      '*2. Ouvrez votre invitation*',
      'http://h:1/rejoindre-equipe?invite=000055',
      "Code d'invitation : *000055*",
      `Valable jusqu'à *${hhmm}*, soit 15 minutes après sa génération.`,
      '',
      '*3. Connectez-vous à votre compte*',
      "Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *awa*, votre mot de passe et votre PIN personnel à six chiffres.",
      '',
      'Si votre invitation a expiré, demandez-en une nouvelle à Jean Moukala.',
    ]);
  });

  it('names the team network when no Wi-Fi name is given', () => {
    const made = invitation('000001', 'active', now.getTime());
    expect(invitationMessage(made, { nomWifi: '  ', proprietaireNom: 'X' })).toContain(
      "Connectez votre appareil à le réseau Wi-Fi de l'équipe.",
    );
  });
});

describe('validating a code on the owner device', () => {
  const t0 = now.getTime();
  const list = [
    invitation('111111', 'active', t0),
    invitation('222222', 'consommee', t0),
    invitation('333333', 'reservee', t0 - 16 * 60_000),
    invitation('111111', 'reservee', t0 - 1000),
  ];

  it.each([
    ['12345', VALIDATION_MESSAGES.format],
    ['12345a', VALIDATION_MESSAGES.format],
    ['999999', VALIDATION_MESSAGES.inconnu],
    ['222222', VALIDATION_MESSAGES.consommee],
    ['333333', VALIDATION_MESSAGES.expiree],
  ])('refuses %s', (code, erreur) => {
    expect(validateInvitationCode(list, code, t0 + 1000)).toEqual({ valide: false, erreur });
  });

  it('consumes every invitation with the code and names the collaborator', () => {
    const result = validateInvitationCode(list, '111111', t0 + 60_000);
    if (!result.valide) throw new Error(result.erreur);
    expect(result.invitations.map((i) => i.statut)).toEqual([
      'consommee',
      'consommee',
      'reservee',
      'consommee',
    ]);
    expect(result.message).toBe(
      'Invitation 111111 vérifiée et validée pour Awa Diallo (awa). Ce collaborateur peut se connecter.',
    );
  });

  it('counts a code as expired one millisecond after its 15 minutes, and an unreadable expiry as expired', () => {
    const fresh = invitation('444444', 'active', t0);
    expect(validateInvitationCode([fresh], '444444', fresh.expire_le_ms).valide).toBe(true);
    expect(validateInvitationCode([fresh], '444444', fresh.expire_le_ms + 1).valide).toBe(false);
    const damaged = { ...fresh, expire_le: 'jamais', expire_le_ms: Number.NaN };
    expect(validateInvitationCode([damaged], '444444', t0).valide).toBe(false);
  });
});

describe('reading a stored list', () => {
  it('keeps objects, adds the expiry in milliseconds where missing, and refuses what is not a list', () => {
    expect(readInvitationList({ code: '1' })).toBeUndefined();
    expect(
      readInvitationList([null, 'x', { code: '000001', expire_le: '2026-11-29T08:15:00.000Z' }]),
    ).toEqual([
      { code: '000001', expire_le: '2026-11-29T08:15:00.000Z', expire_le_ms: now.getTime() + 900_000 },
    ]);
  });
});
