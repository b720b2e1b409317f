// Reading a CSV file into lines and cells. A line break between double quotes belongs to the value (the
// export quotes values that hold line breaks); blank lines are dropped.

export const BYTE_ORDER_MARK = '\uFEFF';

/** Strict UTF-8: a file in another encoding is refused rather than imported with wrong letters. */
export function decodeCsvBytes(bytes: ArrayBuffer | Uint8Array): string {
  return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
}

/** Lines at LF or CR LF outside quotes, without a leading byte order mark, blank lines dropped. */
export function splitCsvLines(text: string): string[] {
  const body = text.startsWith(BYTE_ORDER_MARK) ? text.slice(1) : text;
  const lines: string[] = [];
  let inQuotes = false;
  let start = 0;
  for (let i = 0; i < body.length; i++) {
    const char = body.charCodeAt(i);
    if (char === 0x22) inQuotes = !inQuotes;
    else if (char === 0x0a && !inQuotes) {
      const end = i > start && body.charCodeAt(i - 1) === 0x0d ? i - 1 : i;
      lines.push(body.slice(start, end));
      start = i + 1;
    }
  }
  lines.push(body.slice(start));
  return lines.filter((line) => line.trim() !== '');
}

export type CsvSeparator = ';' | ',';

export function detectSeparator(firstLine: string): CsvSeparator {
  return firstLine.includes(';') ? ';' : ',';
}

/** Cells of one line; a double quote opens quoting wherever it stands, "" inside quotes is one quote. */
export function splitCsvCells(line: string, separator: CsvSeparator): string[] {
  const cells: string[] = [];
  let inQuotes = false;
  let cell = '';
  for (let i = 0; i < line.length; i++) {
    const char = line[i]!;
    if (inQuotes) {
      if (char !== '"') cell += char;
      else if (line[i + 1] === '"') {
        cell += '"';
        i++;
      } else inQuotes = false;
    } else if (char === '"') inQuotes = true;
    else if (char === separator) {
      cells.push(cell.trim());
      cell = '';
    } else cell += char;
  }
  cells.push(cell.trim());
  return cells;
}
