// Whether the phone's on-screen keyboard is taking the lower part of the screen. Browsers say nothing
// about it directly: a shrunken visual viewport or a focused text control stands for it.

export interface KeyboardClues {
  readonly largeurFenetre: number;
  readonly hauteurFenetre: number;
  /** Height of the visual viewport, when the browser reports one. */
  readonly hauteurVisible?: number;
  readonly elementActif: { readonly tagName: string; readonly type?: string } | null;
}

const NON_TEXT_INPUTS = new Set(['checkbox', 'range', 'file']);

export function isTextControl(element: KeyboardClues['elementActif']): boolean {
  if (!element) return false;
  const tag = element.tagName.toUpperCase();
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  return tag === 'INPUT' && !NON_TEXT_INPUTS.has((element.type ?? 'text').toLowerCase());
}

export function isKeyboardOpen(clues: KeyboardClues): boolean {
  if (clues.largeurFenetre >= 640) return false;
  const shrunk =
    clues.hauteurVisible !== undefined &&
    clues.hauteurFenetre > 0 &&
    clues.hauteurVisible < 0.78 * clues.hauteurFenetre;
  return shrunk || isTextControl(clues.elementActif);
}
