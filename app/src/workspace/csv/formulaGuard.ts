// Spreadsheet programs run a cell that starts with "=", "+", "-", "@", a tab or a carriage return as a
// formula, so a text typed into a record could run when the exported file is opened. Such texts are
// written behind one apostrophe (which spreadsheets read as "this is text") and the import removes
// exactly that apostrophe. A text that already starts with apostrophes before one of those characters
// gets one more, so every text comes back from the round trip unchanged.

const GUARDED = /^'*[=+\-@\t\r]/;
const APOSTROPHE_BEFORE_GUARDED = /^'+[=+\-@\t\r]/;

export function guardFormula(text: string): string {
  return GUARDED.test(text) ? `'${text}` : text;
}

export function unguardFormula(cell: string): string {
  return APOSTROPHE_BEFORE_GUARDED.test(cell) ? cell.slice(1) : cell;
}
