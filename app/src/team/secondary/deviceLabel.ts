// The label a collaborator's browser gives its session, so the owner can tell devices apart on the
// team screen. Chosen from the user-agent text, first match wins.

const LABELS: readonly { readonly motif: RegExp; readonly libelle: string }[] = [
  { motif: /android/i, libelle: 'Téléphone / Tablette Android' },
  { motif: /iphone|ipad|ios/i, libelle: 'iPhone / iPad' },
  { motif: /windows/i, libelle: 'Ordinateur Windows' },
  { motif: /mac/i, libelle: 'Ordinateur Mac' },
];

export function deviceLabel(userAgent: string): string {
  return LABELS.find(({ motif }) => motif.test(userAgent))?.libelle ?? 'Navigateur collaborateur';
}
