import { pbkdf2, randomBytes } from 'node:crypto';
import { promisify } from 'node:util';

// A collaborator's device reduced to its HTTP calls: joins with an invitation code, signs in with its
// first-access change, then reads and changes the owner's data through the sharing server.

const derive = promisify(pbkdf2);

async function digest(secret: string, selHex: string): Promise<string> {
  return (await derive(secret, Buffer.from(selHex, 'hex'), 600_000, 32, 'sha256')).toString('hex');
}

export interface ServerAnswer {
  status: number;
  body: Record<string, unknown>;
}

async function call(url: string, init: RequestInit = {}): Promise<ServerAnswer> {
  const response = await fetch(url, init);
  const text = await response.text();
  return { status: response.status, body: text === '' ? {} : (JSON.parse(text) as Record<string, unknown>) };
}

function post(url: string, body: unknown, token?: string): Promise<ServerAnswer> {
  const headers: Record<string, string> = { 'content-type': 'application/json' };
  if (token) headers.authorization = `Bearer ${token}`;
  return call(url, { method: 'POST', headers, body: JSON.stringify(body) });
}

export class TeamClient {
  token = '';

  constructor(
    readonly baseUrl: string,
    readonly deviceLabel = 'Téléphone / Tablette Android',
  ) {}

  /** Joins with the code, then signs in replacing the initial password and PIN; keeps the token. */
  async joinAndSignIn(code: string, initial: { motDePasse: string; pin: string }): Promise<ServerAnswer> {
    const joined = await post(`${this.baseUrl}/api/wifi/rejoindre`, { code, device_label: this.deviceLabel });
    if (joined.status !== 200) throw new Error(`join refused: ${JSON.stringify(joined.body)}`);
    const sel = String(joined.body.sel_hex);
    const nouveauSel = randomBytes(16).toString('hex');
    const signedIn = await post(`${this.baseUrl}/api/wifi/login`, {
      identifiant: joined.body.identifiant,
      pin_hash_hex: await digest(initial.pin, sel),
      mot_de_passe_hash_hex: await digest(initial.motDePasse, sel),
      code_invite: code,
      nouveau_sel_hex: nouveauSel,
      nouveau_pin_hash_hex: await digest('975310', nouveauSel),
      nouveau_mdp_hash_hex: await digest('nouveau-secret', nouveauSel),
      device_label: this.deviceLabel,
    });
    if (signedIn.status !== 200) throw new Error(`sign-in refused: ${JSON.stringify(signedIn.body)}`);
    this.token = String(signedIn.body.token);
    return signedIn;
  }

  mutate(mutation: Record<string, unknown>): Promise<ServerAnswer> {
    return post(`${this.baseUrl}/api/wifi/mutate`, mutation, this.token);
  }

  snapshot(): Promise<ServerAnswer> {
    return call(`${this.baseUrl}/api/wifi/snapshot`, { headers: { authorization: `Bearer ${this.token}` } });
  }
}
