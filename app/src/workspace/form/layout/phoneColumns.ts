// On a phone, two narrow neighbours share a row; everything else takes the whole width.

export type PhoneColumn = 'half' | 'full';

/** Phone column of each field, keyed by field key, from the fields in form order. */
export function phoneColumnsOf(
  fields: readonly { readonly cle: string; readonly compatibleDemiColonne: boolean }[],
): Map<string, PhoneColumn> {
  const columns = new Map<string, PhoneColumn>();
  let waiting: string | undefined;
  for (const field of fields) {
    if (!field.compatibleDemiColonne) {
      if (waiting !== undefined) columns.set(waiting, 'full');
      waiting = undefined;
      columns.set(field.cle, 'full');
    } else if (waiting === undefined) {
      waiting = field.cle;
    } else {
      columns.set(waiting, 'half');
      columns.set(field.cle, 'half');
      waiting = undefined;
    }
  }
  if (waiting !== undefined) columns.set(waiting, 'full');
  return columns;
}
