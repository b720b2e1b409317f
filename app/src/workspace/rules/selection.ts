// Row selection. It survives searching and filtering, so it may name records that are not visible.

export function toggleId(selection: readonly string[], id: string): string[] {
  return selection.includes(id) ? selection.filter((selected) => selected !== id) : [...selection, id];
}

export function allSelected(selection: readonly string[], visibleCount: number): boolean {
  return visibleCount > 0 && selection.length === visibleCount;
}

/** The header checkbox: empties a full selection, otherwise selects every visible row. */
export function toggleAll(selection: readonly string[], visibleIds: readonly string[]): string[] {
  return allSelected(selection, visibleIds.length) ? [] : [...visibleIds];
}
