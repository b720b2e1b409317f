// Reading a CSV file into lines and cells. A line break between double quotes belongs to the value (the
// export quotes values that hold line breaks); blank lines are dropped.

export const BYTE_ORDER_MARK = '\uFEFF';

/** Strict UTF-8: a file in another encoding is refused rather than imported with wrong letters. */
export function decodeCsvBytes(bytes: ArrayBuffer | Uint8Array): string {
  return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
}

/**
 * Reads a file's lines one at a time, so that a caller can let the window breathe between them. A line
 * ends at LF or CR LF outside quotes; the scan jumps from one double quote or line feed to the next.
 */
export class CsvLineReader {
  private readonly marks = /["\n]/g;
  private start = 0;
  private inQuotes = false;
  private finished = false;

  constructor(private readonly body: string) {}

  /** The next line, blank lines included, or undefined after the last one. */
  next(): string | undefined {
    if (this.finished) return undefined;
    const { body, marks } = this;
    for (let mark = marks.exec(body); mark; mark = marks.exec(body)) {
      if (mark[0] === '"') this.inQuotes = !this.inQuotes;
      else if (!this.inQuotes) {
        const end =
          mark.index > this.start && body.charCodeAt(mark.index - 1) === 0x0d ? mark.index - 1 : mark.index;
        const line = body.slice(this.start, end);
        this.start = mark.index + 1;
        return line;
      }
    }
    this.finished = true;
    return body.slice(this.start);
  }
}

export function withoutByteOrderMark(text: string): string {
  return text.startsWith(BYTE_ORDER_MARK) ? text.slice(1) : text;
}

export function isBlankLine(line: string): boolean {
  return line.trim() === '';
}

export type CsvSeparator = ';' | ',';

export function detectSeparator(firstLine: string): CsvSeparator {
  return firstLine.includes(';') ? ';' : ',';
}

const CELL_MARKS: Readonly<Record<CsvSeparator, RegExp>> = { ';': /[";]/g, ',': /[",]/g };

/** Cells of one line; a double quote opens quoting wherever it stands, "" inside quotes is one quote. */
export function splitCsvCells(line: string, separator: CsvSeparator): string[] {
  const cells: string[] = [];
  const marks = new RegExp(CELL_MARKS[separator]);
  let inQuotes = false;
  let cell = '';
  let from = 0;
  for (let mark = marks.exec(line); mark; mark = marks.exec(line)) {
    const at = mark.index;
    if (mark[0] === '"') {
      cell += line.slice(from, at);
      if (inQuotes && line.charCodeAt(at + 1) === 0x22) {
        cell += '"';
        marks.lastIndex = at + 2;
      } else inQuotes = !inQuotes;
      from = marks.lastIndex;
    } else if (!inQuotes) {
      cells.push((cell + line.slice(from, at)).trim());
      cell = '';
      from = at + 1;
    }
  }
  cells.push((cell + line.slice(from)).trim());
  return cells;
}
