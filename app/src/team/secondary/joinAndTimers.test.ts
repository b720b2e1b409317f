import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { detectSecondaryMode } from './detection';
import { deviceLabel } from './deviceLabel';
import { COMPTE_INCONNU, JOIN_MESSAGES, joinWithCode, signInCollaborator } from './joinFlow';
import type { CompteVise, SaisieConnexion } from './joinFlow';
import { MESSAGE_ARRIERE_PLAN, MESSAGE_INACTIVITE, watchCollaboratorSession } from './sessionTimers';
import type { WifiReply } from './wifiApi';

const ok = (body: Record<string, unknown>): WifiReply => ({
  reseau: false,
  status: 200,
  body: { ok: true, ...body },
});
const refused = (status: number, body: Record<string, unknown>): WifiReply => ({
  reseau: false,
  status,
  body,
});

describe('secondary-mode detection', () => {
  const info = (reply: WifiReply, json = true) => ({ info: vi.fn(async () => ({ reply, json })) });
  const principal = ok({
    mode_principal: true,
    app_nom: 'Quaivex',
    structure_nom: 'Transit Awa',
    revision: 4,
  });
  it.each<[string, string, boolean, boolean, ReturnType<typeof info>, boolean]>([
    ['the owner window (host, plain page)', 'http://127.0.0.1:9/', true, false, info(principal), false],
    [
      'the owner window opened on an invitation link',
      'http://127.0.0.1:9/?invite=123456',
      true,
      false,
      info(principal),
      true,
    ],
    ['a plain page without the mark', 'http://x/', false, false, info(principal), false],
    ['a marked page the server confirms', 'http://x/', false, true, info(principal), true],
    [
      'a marked page answered by something else than JSON',
      'http://x/',
      false,
      true,
      info(principal, false),
      false,
    ],
    [
      'the join path whose server does not answer',
      'http://x/rejoindre-equipe',
      false,
      false,
      info({ reseau: true }),
      true,
    ],
    ['a marked page whose server does not answer', 'http://x/', false, true, info({ reseau: true }), false],
    ['the join path answered 404', 'http://x/rejoindre-equipe', false, false, info(refused(404, {})), true],
    [
      'a marked page without the principal mode',
      'http://x/',
      false,
      true,
      info(ok({ mode_principal: false })),
      false,
    ],
  ])('%s', async (_label, url, hote, marquee, api, secondaire) => {
    expect((await detectSecondaryMode({ url, hote, marquee, api })).secondaire).toBe(secondaire);
  });

  it('keeps the invite and what the server said of the owner', async () => {
    const detection = await detectSecondaryMode({
      url: 'http://192.168.1.20:47820/rejoindre-equipe?invite=%20042137%20',
      hote: false,
      marquee: true,
      api: info(principal),
    });
    expect(detection).toEqual({
      secondaire: true,
      invite: '042137',
      info: { appNom: 'Quaivex', appVersion: '', structureNom: 'Transit Awa', revision: 4 },
    });
  });

  it('skips the server altogether when nothing points to a secondary device', async () => {
    const api = info(principal);
    await detectSecondaryMode({ url: 'http://127.0.0.1:9/', hote: true, marquee: true, api });
    expect(api.info).not.toHaveBeenCalled();
  });
});

describe('the device label', () => {
  it.each([
    ['Mozilla/5.0 (Linux; Android 13; SM-A145F) AppleWebKit/537.36 Windows', 'Téléphone / Tablette Android'],
    ['Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X)', 'iPhone / iPad'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Ordinateur Windows'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'Ordinateur Mac'],
    ['Mozilla/5.0 (X11; Linux x86_64)', 'Navigateur collaborateur'],
  ])('%s', (userAgent, label) => expect(deviceLabel(userAgent)).toBe(label));
});

describe('joining with an invitation code', () => {
  it.each<[string, string, WifiReply, string]>([
    ['a code of five digits', '12345', ok({}), JOIN_MESSAGES.codeInvalide],
    [
      'the server refusal',
      '123456',
      refused(400, { erreur: 'Cette invitation a déjà été utilisée.' }),
      'Cette invitation a déjà été utilisée.',
    ],
    ['an answer without a salt', '123456', ok({ identifiant: 'awa' }), JOIN_MESSAGES.codeRefuse],
    ['no network', '123456', { reseau: true }, JOIN_MESSAGES.reseauInvitation],
  ])('refuses %s', async (_label, code, reply, message) => {
    expect(await joinWithCode(code, 'Ordinateur Windows', { rejoindre: async () => reply })).toEqual({
      ok: false,
      message,
    });
  });

  it('keeps what the owner device said of the account, with the code', async () => {
    const rejoindre = vi.fn(async () =>
      ok({
        identifiant: 'awa',
        nom_complet: 'Awa Diallo',
        sel_hex: 'ab',
        a_mot_de_passe: true,
        premier_acces: true,
      }),
    );
    expect(await joinWithCode(' 042137 ', 'Ordinateur Windows', { rejoindre })).toEqual({
      ok: true,
      compte: {
        identifiant: 'awa',
        nom: 'Awa Diallo',
        selHex: 'ab',
        aMotDePasse: true,
        premierAcces: true,
        codeInvite: '042137',
      },
      info: 'Invitation validée pour Awa Diallo. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.',
    });
    expect(rejoindre).toHaveBeenCalledWith('042137', 'Ordinateur Windows');
  });
});

describe('signing in a collaborator', () => {
  const firstAccess: CompteVise = {
    identifiant: 'awa',
    nom: 'Awa',
    selHex: 'aa',
    aMotDePasse: true,
    premierAcces: true,
    codeInvite: '042137',
  };
  const typed: SaisieConnexion = {
    identifiant: '  Awa ',
    motDePasse: 'initial1',
    pin: '111111',
    nouveauMotDePasse: 'personnel',
    confirmationMotDePasse: 'personnel',
    nouveauPin: '222222',
    confirmationPin: '222222',
  };
  const context = (login: WifiReply = ok({ token: 't'.repeat(64), compte: { id: 'c1' }, structure: {} })) => {
    const calls = { digests: [] as string[][], login: [] as Record<string, unknown>[], salt: 0 };
    return {
      calls,
      ctx: {
        api: {
          salt: async () => {
            calls.salt += 1;
            return ok({ sel_hex: 'bb', a_mot_de_passe: true, premier_acces: true });
          },
          login: async (body: Readonly<Record<string, unknown>>) => {
            calls.login.push({ ...body });
            return login;
          },
        },
        digests: async (requests: readonly { secret: string; selHex: string }[]) => {
          calls.digests.push(requests.map(({ secret, selHex }) => `${secret}@${selHex}`));
          return requests.map(({ secret, selHex }) => `h(${secret}@${selHex})`);
        },
        deviceLabel: 'Ordinateur Windows',
        salt: () => 'cc',
      },
    };
  };

  it.each<[string, Partial<SaisieConnexion>, string]>([
    ['an empty identifier', { identifiant: '  ' }, JOIN_MESSAGES.identifiantVide],
    ['a PIN of five digits', { pin: '11111' }, JOIN_MESSAGES.pinInvalide],
    ['no password', { motDePasse: '' }, JOIN_MESSAGES.motDePasseVide],
    [
      'a short new password',
      { nouveauMotDePasse: 'abc', confirmationMotDePasse: 'abc' },
      JOIN_MESSAGES.nouveauMotDePasseCourt,
    ],
    [
      'a password confirmation that differs',
      { confirmationMotDePasse: 'autre!' },
      JOIN_MESSAGES.confirmationMotDePasse,
    ],
    [
      'the initial password kept',
      { nouveauMotDePasse: 'initial1', confirmationMotDePasse: 'initial1' },
      JOIN_MESSAGES.motDePasseIdentique,
    ],
    [
      'a new PIN with a letter',
      { nouveauPin: '22222a', confirmationPin: '22222a' },
      JOIN_MESSAGES.nouveauPinInvalide,
    ],
    ['a PIN confirmation that differs', { confirmationPin: '333333' }, JOIN_MESSAGES.confirmationPin],
    ['the initial PIN kept', { nouveauPin: '111111', confirmationPin: '111111' }, JOIN_MESSAGES.pinIdentique],
  ])('refuses %s before anything is computed or sent', async (_label, change, message) => {
    const { calls, ctx } = context();
    const outcome = await signInCollaborator({ ...typed, ...change }, firstAccess, ctx);
    expect(outcome).toMatchObject({ ok: false, message });
    expect(calls.digests).toEqual([]);
    expect(calls.login).toEqual([]);
  });

  it('computes the four digests of a first access in one call and sends them with the code', async () => {
    const { calls, ctx } = context();
    const outcome = await signInCollaborator(typed, firstAccess, ctx);
    expect(outcome.ok).toBe(true);
    expect(calls.digests).toEqual([['111111@aa', 'initial1@aa', '222222@cc', 'personnel@cc']]);
    expect(calls.login).toEqual([
      {
        identifiant: 'awa',
        pin_hash_hex: 'h(111111@aa)',
        mot_de_passe_hash_hex: 'h(initial1@aa)',
        code_invite: '042137',
        nouveau_sel_hex: 'cc',
        nouveau_pin_hash_hex: 'h(222222@cc)',
        nouveau_mdp_hash_hex: 'h(personnel@cc)',
        device_label: 'Ordinateur Windows',
      },
    ]);
  });

  it('asks the salt on a direct sign-in, and stops to ask for new credentials at a first access', async () => {
    const { calls, ctx } = context();
    const outcome = await signInCollaborator({ ...typed, nouveauPin: '' }, COMPTE_INCONNU, ctx);
    expect(calls.salt).toBe(1);
    expect(outcome).toEqual({
      ok: false,
      message: JOIN_MESSAGES.premierAccesDetecte,
      compte: { ...COMPTE_INCONNU, identifiant: 'awa', selHex: 'bb', premierAcces: true },
    });
  });

  it.each<[string, WifiReply, string]>([
    ['the server refusal', refused(401, { erreur: 'Code PIN incorrect.' }), 'Code PIN incorrect.'],
    ['an answer without a token', ok({ compte: {} }), JOIN_MESSAGES.connexionRefusee],
    ['no network', { reseau: true }, JOIN_MESSAGES.reseauConnexion],
  ])('reports %s', async (_label, reply, message) => {
    const { ctx } = context(reply);
    expect(await signInCollaborator(typed, firstAccess, ctx)).toMatchObject({ ok: false, message });
  });

  it('reports a digest computation that fails instead of sending anything', async () => {
    const { calls, ctx } = context();
    const outcome = await signInCollaborator(typed, firstAccess, {
      ...ctx,
      digests: () => Promise.reject(new Error('worker')),
    });
    expect(outcome).toMatchObject({ ok: false, message: JOIN_MESSAGES.calculImpossible });
    expect(calls.login).toEqual([]);
  });
});

describe("a collaborator's session timers", () => {
  const MINUTE = 60_000;
  class FakeDocument extends EventTarget {
    visibilityState: DocumentVisibilityState = 'visible';
    set(state: DocumentVisibilityState) {
      this.visibilityState = state;
      this.dispatchEvent(new Event('visibilitychange'));
    }
  }
  let target: EventTarget;
  let doc: FakeDocument;
  let expired: string[];
  let stop: () => void;

  beforeEach(() => {
    vi.useFakeTimers({ now: Date.UTC(2026, 11, 14, 8) });
    target = new EventTarget();
    doc = new FakeDocument();
    expired = [];
    stop = watchCollaboratorSession((message) => expired.push(message), {
      window: Object.assign(target, {
        setInterval: (fn: () => void, ms: number) => setInterval(fn, ms),
        clearInterval: (id: number) => clearInterval(id),
      }) as never,
      document: doc as never,
      now: () => Date.now(),
    });
  });
  afterEach(() => {
    stop();
    vi.useRealTimers();
  });

  const press = () => target.dispatchEvent(new Event('pointerdown'));

  it.each<[string, () => void, string[]]>([
    ['5 minutes without a press', () => vi.advanceTimersByTime(5 * MINUTE + 15_000), [MESSAGE_INACTIVITE]],
    [
      '4 minutes, a press, 4 minutes',
      () => {
        vi.advanceTimersByTime(4 * MINUTE);
        press();
        vi.advanceTimersByTime(4 * MINUTE);
      },
      [],
    ],
    [
      'hidden 5 minutes, then shown',
      () => {
        doc.set('hidden');
        vi.advanceTimersByTime(5 * MINUTE);
        doc.set('visible');
      },
      [MESSAGE_ARRIERE_PLAN],
    ],
    [
      'hidden 4 minutes, then shown',
      () => {
        doc.set('hidden');
        vi.advanceTimersByTime(4 * MINUTE);
        doc.set('visible');
      },
      [],
    ],
    [
      'hidden 10 minutes: judged once shown, not by the idle check',
      () => {
        doc.set('hidden');
        vi.advanceTimersByTime(10 * MINUTE);
        doc.set('visible');
        vi.advanceTimersByTime(MINUTE);
      },
      [MESSAGE_ARRIERE_PLAN],
    ],
  ])('%s', (_label, act, messages) => {
    act();
    expect(expired).toEqual(messages);
  });
});
