// Reads the members of a JSON object from its UTF-8 bytes without turning the whole file into one
// string: a backup of 100,000 records is a file of more than 500 MB, longer than a browser's longest
// string. Lists of plain byte numbers (the usual form of `sel`, `iv` and `donnees`) are read straight
// into bytes; every other value, and a byte list written in any other valid way, is handed to
// JSON.parse, so the result is what JSON.parse of the whole text would give.

const SPACE = 0x20;
const TAB = 0x09;
const LF = 0x0a;
const CR = 0x0d;
const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const COMMA = 0x2c;
const COLON = 0x3a;
const OPEN_BRACE = 0x7b;
const CLOSE_BRACE = 0x7d;
const OPEN_BRACKET = 0x5b;
const CLOSE_BRACKET = 0x5d;
const DIGIT_0 = 0x30;
const DIGIT_9 = 0x39;

export class JsonReadError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'JsonReadError';
  }
}

const decoder = new TextDecoder();

function isSpace(byte: number | undefined): boolean {
  return byte === SPACE || byte === TAB || byte === LF || byte === CR;
}

class Reader {
  at = 0;
  constructor(readonly bytes: Uint8Array) {}

  skipSpace(): void {
    while (isSpace(this.bytes[this.at])) this.at += 1;
  }

  expect(byte: number, what: string): void {
    if (this.bytes[this.at] !== byte) throw new JsonReadError(`${what} attendu à l’octet ${this.at}.`);
    this.at += 1;
  }

  /** The end (exclusive) of the string that starts here. */
  stringEnd(start: number): number {
    let at = start + 1;
    for (;;) {
      const byte = this.bytes[at];
      if (byte === undefined) throw new JsonReadError('Texte non terminé.');
      if (byte === BACKSLASH) at += 2;
      else if (byte === QUOTE) return at + 1;
      else at += 1;
    }
  }

  /** The end (exclusive) of the value that starts here; JSON.parse judges its content. */
  valueEnd(start: number): number {
    const first = this.bytes[start];
    if (first === QUOTE) return this.stringEnd(start);
    if (first === OPEN_BRACE || first === OPEN_BRACKET) {
      let depth = 0;
      let at = start;
      for (;;) {
        const byte = this.bytes[at];
        if (byte === undefined) throw new JsonReadError('Valeur non terminée.');
        if (byte === QUOTE) {
          at = this.stringEnd(at);
          continue;
        }
        if (byte === OPEN_BRACE || byte === OPEN_BRACKET) depth += 1;
        else if (byte === CLOSE_BRACE || byte === CLOSE_BRACKET) depth -= 1;
        at += 1;
        if (depth === 0) return at;
      }
    }
    let at = start;
    for (;;) {
      const byte = this.bytes[at];
      if (byte === undefined || byte === COMMA || byte === CLOSE_BRACE || byte === CLOSE_BRACKET) return at;
      if (isSpace(byte)) return at;
      at += 1;
    }
  }

  parseSpan(start: number, end: number): unknown {
    try {
      return JSON.parse(decoder.decode(this.bytes.subarray(start, end)));
    } catch (error) {
      throw new JsonReadError(error instanceof Error ? error.message : 'JSON invalide.');
    }
  }

  /**
   * A list of whole numbers from 0 to 255 written as plain digits, read into bytes; undefined (the
   * position unchanged) when the list is written any other way. One flat loop without calls: it runs
   * once per byte of a file of tens of megabytes.
   */
  plainByteList(): Uint8Array | undefined {
    const { bytes } = this;
    const end = bytes.length;
    let at = this.at + 1;
    let out = new Uint8Array(1024);
    let count = 0;
    let byte = at < end ? bytes[at]! : -1;
    while (byte === SPACE || byte === LF || byte === TAB || byte === CR) byte = ++at < end ? bytes[at]! : -1;
    if (byte === CLOSE_BRACKET) {
      this.at = at + 1;
      return out.subarray(0, 0);
    }
    for (;;) {
      while (byte === SPACE || byte === LF || byte === TAB || byte === CR)
        byte = ++at < end ? bytes[at]! : -1;
      let value = byte - DIGIT_0;
      if (value < 0 || value > 9) return undefined;
      byte = ++at < end ? bytes[at]! : -1;
      if (value !== 0) {
        while (byte >= DIGIT_0 && byte <= DIGIT_9) {
          value = value * 10 + (byte - DIGIT_0);
          if (value > 255) return undefined;
          byte = ++at < end ? bytes[at]! : -1;
        }
      }
      if (count === out.length) {
        const grown = new Uint8Array(out.length * 2);
        grown.set(out);
        out = grown;
      }
      out[count] = value;
      count += 1;
      while (byte === SPACE || byte === LF || byte === TAB || byte === CR)
        byte = ++at < end ? bytes[at]! : -1;
      at += 1;
      if (byte === CLOSE_BRACKET) break;
      if (byte !== COMMA) return undefined;
      byte = at < end ? bytes[at]! : -1;
    }
    this.at = at;
    return out.slice(0, count);
  }
}

/**
 * The members of the JSON object in `bytes` (a UTF-8 byte order mark is skipped). Members named in
 * `byteLists` come back as a Uint8Array when written as plain byte numbers; a repeated name keeps its
 * last value, as with JSON.parse.
 */
export function readJsonObject(bytes: Uint8Array, byteLists: ReadonlySet<string>): Map<string, unknown> {
  const reader = new Reader(bytes);
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) reader.at = 3;
  reader.skipSpace();
  reader.expect(OPEN_BRACE, 'Objet JSON');
  const members = new Map<string, unknown>();
  reader.skipSpace();
  if (bytes[reader.at] === CLOSE_BRACE) {
    reader.at += 1;
  } else {
    for (;;) {
      reader.skipSpace();
      if (bytes[reader.at] !== QUOTE)
        throw new JsonReadError(`Nom de membre attendu à l’octet ${reader.at}.`);
      const keyEnd = reader.stringEnd(reader.at);
      const key = reader.parseSpan(reader.at, keyEnd) as string;
      reader.at = keyEnd;
      reader.skipSpace();
      reader.expect(COLON, '« : »');
      reader.skipSpace();
      const fast =
        byteLists.has(key) && bytes[reader.at] === OPEN_BRACKET ? reader.plainByteList() : undefined;
      if (fast) {
        members.set(key, fast);
      } else {
        const end = reader.valueEnd(reader.at);
        members.set(key, reader.parseSpan(reader.at, end));
        reader.at = end;
      }
      reader.skipSpace();
      if (bytes[reader.at] === COMMA) {
        reader.at += 1;
        continue;
      }
      reader.expect(CLOSE_BRACE, '« , » ou « } »');
      break;
    }
  }
  reader.skipSpace();
  if (reader.at !== bytes.length) throw new JsonReadError(`Contenu après l’objet, à l’octet ${reader.at}.`);
  return members;
}
