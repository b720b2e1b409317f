// The collaborator's side of the sharing server's routes. Every call ends in one of two outcomes: the
// network failed (no answer at all), or the server answered with a status and a JSON body. What an
// answer means is decided by the callers' rules, never here.

export type WifiReply =
  | { readonly reseau: true }
  | {
      readonly reseau: false;
      readonly status: number;
      readonly body: Readonly<Record<string, unknown>>;
      /** The entity tag of a snapshot answer, when the server sent one. */
      readonly etag?: string;
    };

export type Fetcher = (url: string, init: RequestInit) => Promise<Response>;

export interface WifiApiOptions {
  /** Origin of the owner's sharing server; "" for the page's own. */
  readonly base?: string;
  readonly fetcher?: Fetcher;
}

const JSON_ACCEPT = { accept: 'application/json' };

function asObject(value: unknown): Readonly<Record<string, unknown>> {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : {};
}

/** A text field of an answer, "" when absent or not text. */
export function textOf(body: Readonly<Record<string, unknown>>, key: string): string {
  const value = body[key];
  return typeof value === 'string' ? value : '';
}

export function isSuccess(reply: WifiReply): reply is Extract<WifiReply, { reseau: false }> {
  return !reply.reseau && reply.status >= 200 && reply.status < 300 && reply.body.ok === true;
}

export interface WifiApi {
  info(): Promise<{ reply: WifiReply; json: boolean }>;
  salt(identifiant: string): Promise<WifiReply>;
  rejoindre(code: string, deviceLabel: string): Promise<WifiReply>;
  login(body: Readonly<Record<string, unknown>>): Promise<WifiReply>;
  logout(token: string): Promise<WifiReply>;
  /** With `etag`, a copy that has not changed answers 304 with an empty body. */
  snapshot(token: string, etag?: string): Promise<WifiReply>;
  mutate(token: string, mutation: Readonly<Record<string, unknown>>): Promise<WifiReply>;
}

export function wifiApi({
  base = '',
  fetcher = (url, init) => fetch(url, init),
}: WifiApiOptions = {}): WifiApi {
  async function call(path: string, init: RequestInit): Promise<{ reply: WifiReply; json: boolean }> {
    let response: Response;
    try {
      response = await fetcher(`${base}${path}`, { cache: 'no-store', ...init });
    } catch {
      return { reply: { reseau: true }, json: false };
    }
    const json = (response.headers.get('content-type') ?? '').includes('application/json');
    let body: unknown = {};
    if (response.status !== 304) {
      try {
        body = await response.json();
      } catch {
        // An answer cut short or not JSON still carries its status.
        body = {};
      }
    }
    const etag = response.headers.get('etag') ?? undefined;
    return {
      reply: { reseau: false, status: response.status, body: asObject(body), ...(etag ? { etag } : {}) },
      json,
    };
  }
  const post = async (path: string, body: unknown, headers: Record<string, string> = {}) =>
    (
      await call(path, {
        method: 'POST',
        headers: { ...JSON_ACCEPT, 'content-type': 'application/json', ...headers },
        body: JSON.stringify(body),
      })
    ).reply;
  const bearer = (token: string) => ({ authorization: `Bearer ${token}` });

  return {
    info: () => call('/api/wifi/info', { headers: JSON_ACCEPT }),
    salt: async (identifiant) =>
      (await call(`/api/wifi/salt?identifiant=${encodeURIComponent(identifiant)}`, { headers: JSON_ACCEPT }))
        .reply,
    rejoindre: (code, deviceLabel) => post('/api/wifi/rejoindre', { code, device_label: deviceLabel }),
    login: (body) => post('/api/wifi/login', body),
    logout: (token) => post('/api/wifi/logout', {}, bearer(token)),
    snapshot: async (token, etag) =>
      (
        await call('/api/wifi/snapshot', {
          headers: { ...JSON_ACCEPT, ...bearer(token), ...(etag ? { 'if-none-match': etag } : {}) },
        })
      ).reply,
    mutate: (token, mutation) => post('/api/wifi/mutate', mutation, bearer(token)),
  };
}
