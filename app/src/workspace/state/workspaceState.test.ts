import { describe, expect, it } from 'vitest';
import { rightsOfRole } from '../../accounts';
import { findModule } from '../../catalogue';
import { defaultModuleLayout, defaultOrientations } from '../../documents';
import { defaultListMemory } from '../data/listMemory';
import { sampleRecords } from '../testing';
import { workspaceBackStep } from './backStep';
import type { OpenInWorkspace, WorkspaceBackStep } from './backStep';
import { backStepOf, initialWorkspace, transition } from './workspaceState';
import type { WorkspaceEvent, WorkspaceState } from './workspaceState';

const [first, second] = sampleRecords('module1');
const record = first!;
const other = second!;

function start(role = 'proprietaire'): WorkspaceState {
  return initialWorkspace({
    droits: rightsOfRole(role),
    memoire: defaultListMemory(findModule('module1')),
    layout: defaultModuleLayout(),
    orientations: defaultOrientations(),
  });
}

/** Runs the events in order and returns the last state with every effect asked for on the way. */
function run(etat: WorkspaceState, ...evenements: WorkspaceEvent[]) {
  const effets: string[] = [];
  for (const evenement of evenements) {
    const next = transition(etat, evenement);
    etat = next.etat;
    effets.push(...next.effets.map((effet) => effet.type));
  }
  return { etat, effets };
}

describe('Back order', () => {
  const nothing: OpenInWorkspace = {
    dialogueFormulaire: null,
    outilsOuverts: false,
    suppressionOuverte: false,
    sousVueOuverte: false,
    surLaListe: true,
  };
  const cases: [string, Partial<OpenInWorkspace>, WorkspaceBackStep | null][] = [
    ['nothing open on the list', {}, null],
    ['a view other than the list', { surLaListe: false }, 'quitter-vue'],
    ['a sub-view over a view', { sousVueOuverte: true, surLaListe: false }, 'fermer-sous-vue'],
    [
      'quick creation over a sub-view',
      { dialogueFormulaire: 'creation-rapide', sousVueOuverte: true },
      'fermer-creation-rapide',
    ],
    [
      'delete confirmation over quick creation',
      { suppressionOuverte: true, dialogueFormulaire: 'creation-rapide' },
      'fermer-suppression',
    ],
    [
      'tools drawer over the delete confirmation',
      { outilsOuverts: true, suppressionOuverte: true },
      'fermer-outils',
    ],
    [
      'leave dialog over everything',
      {
        dialogueFormulaire: 'sortie',
        outilsOuverts: true,
        suppressionOuverte: true,
        sousVueOuverte: true,
        surLaListe: false,
      },
      'fermer-dialogue-sortie',
    ],
  ];
  it.each(cases)('%s', (_name, open, step) => {
    expect(workspaceBackStep({ ...nothing, ...open })).toBe(step);
  });

  it("ignores a form dialog reported while the view is not the form's", () => {
    expect(backStepOf(start(), 'sortie')).toBeNull();
  });

  it('spends Back on the innermost open thing, one at a time', () => {
    let { etat } = run(
      start(),
      { type: 'ouvrir-fiche', record },
      { type: 'demander-suppression', ids: [record.id], texte: 'x' },
    );
    const back = () => {
      const next = transition(etat, { type: 'retour', dialogueFormulaire: null });
      etat = next.etat;
      return next.effets.map((effet) => effet.type);
    };
    back();
    expect(etat.suppression).toBeNull();
    expect(etat.vue.nom).toBe('fiche');
    back();
    expect(etat.vue.nom).toBe('liste');
    expect(backStepOf(etat, null)).toBeNull();
  });

  it('asks the form to close its dialog, and to leave when nothing is open in it', () => {
    const form = run(start(), { type: 'ouvrir-formulaire', record: null }).etat;
    expect(run(form, { type: 'retour', dialogueFormulaire: 'sortie' })).toEqual({
      etat: form,
      effets: ['fermer-dialogue-formulaire'],
    });
    expect(run(form, { type: 'retour', dialogueFormulaire: null })).toEqual({
      etat: form,
      effets: ['demander-sortie-formulaire'],
    });
  });
});

describe('views', () => {
  it('leaving the list stores its memory and starts the new view at the top', () => {
    expect(run(start(), { type: 'ouvrir-fiche', record }).effets).toEqual([
      'memoriser-liste',
      'defiler-haut',
    ]);
    const { etat, effets } = run(
      start(),
      { type: 'ouvrir-fiche', record },
      { type: 'ouvrir-formulaire', record },
    );
    expect(etat.vue).toEqual({ nom: 'formulaire', edition: record });
    expect(effets).toEqual(['memoriser-liste', 'defiler-haut', 'defiler-haut']);
  });

  it('refuses the form to a reader with the message of what was asked', () => {
    const reader = start('lecteur');
    expect(run(reader, { type: 'ouvrir-formulaire', record: null }).etat).toMatchObject({
      vue: { nom: 'liste' },
      message: "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.",
    });
    expect(run(reader, { type: 'ouvrir-formulaire', record }).etat.message).toBe(
      "Rôle Lecteur : la modification n'est pas autorisée.",
    );
  });

  it('a save returns to the list with its message, reloads and tells the shell', () => {
    const { etat, effets } = run(
      start(),
      { type: 'ouvrir-formulaire', record: null },
      { type: 'enregistre', message: 'Enregistrement créé avec succès.' },
    );
    expect(etat.vue).toEqual({ nom: 'liste' });
    expect(etat.message).toBe('Enregistrement créé avec succès.');
    expect(effets.slice(-3)).toEqual(['formulaire-propre', 'recharger', 'signaler-modification']);
  });

  it('opens the next form without the message of the earlier save, which stays on the list until then', () => {
    const saved = run(
      start(),
      { type: 'ouvrir-formulaire', record: null },
      { type: 'enregistre', message: 'Enregistrement créé avec succès.' },
    ).etat;
    expect(run(saved, { type: 'ouvrir-fiche', record }).etat.message).toBe(
      'Enregistrement créé avec succès.',
    );
    for (const edition of [null, record]) {
      const next = run(saved, { type: 'ouvrir-formulaire', record: edition }).etat;
      expect(next.vue).toEqual({ nom: 'formulaire', edition });
      expect(next.message).toBe('');
    }
  });
});

describe('reloads', () => {
  it('count from the transition that asks for them until each read has finished', () => {
    const saved = run(
      start(),
      { type: 'ouvrir-formulaire', record: null },
      { type: 'enregistre', message: 'ok' },
      { type: 'donnees-modifiees' },
    );
    expect(saved.etat.lectures).toBe(2);
    expect(saved.effets.filter((effet) => effet === 'recharger')).toHaveLength(2);
    const once = run(saved.etat, { type: 'relecture-terminee' }).etat;
    expect(once.lectures).toBe(1);
    expect(run(once, { type: 'relecture-terminee' }, { type: 'relecture-terminee' }).etat.lectures).toBe(0);
  });
});

describe('deletion', () => {
  it('is refused without the right, and closes the row action sheet either way', () => {
    const sheet = { type: 'basculer-actions-ligne', id: record.id } as const;
    const ask = { type: 'demander-suppression', ids: [record.id], texte: 'KTX' } as const;
    expect(run(start('operateur'), sheet, ask).etat).toMatchObject({
      sousVue: null,
      suppression: null,
      message: "Votre rôle ne permet pas la suppression d'enregistrements.",
    });
    expect(run(start(), sheet, ask).etat).toMatchObject({ sousVue: null, suppression: { texte: 'KTX' } });
  });

  it('runs once while under way, and cannot be cancelled meanwhile', () => {
    const { etat, effets } = run(
      start(),
      { type: 'demander-suppression', ids: [record.id], texte: 'KTX' },
      { type: 'confirmer-suppression' },
      { type: 'confirmer-suppression' },
      { type: 'annuler-suppression' },
      { type: 'retour', dialogueFormulaire: null },
    );
    expect(effets).toEqual(['supprimer']);
    expect(etat.suppression?.enCours).toBe(true);
  });

  it('done: leaves the deleted record for the list, unselects what went, reloads and reports', () => {
    const { etat, effets } = run(
      start(),
      { type: 'cocher', id: record.id },
      { type: 'cocher', id: other.id },
      { type: 'ouvrir-fiche', record },
      { type: 'demander-suppression', ids: [record.id], texte: 'cette fiche' },
      { type: 'confirmer-suppression' },
      { type: 'suppression-terminee', ids: [record.id], resultat: { ok: true } },
    );
    expect(etat).toMatchObject({
      vue: { nom: 'liste' },
      selection: [other.id],
      suppression: null,
      message: '1 élément(s) supprimé(s) définitivement.',
    });
    expect(effets.slice(-2)).toEqual(['recharger', 'signaler-modification']);
  });

  it('refused: keeps the view and the selection, shows the answer or a fallback', () => {
    const refused = (message?: string) =>
      run(
        start(),
        { type: 'cocher', id: record.id },
        { type: 'demander-suppression', ids: [record.id], texte: 'x' },
        { type: 'confirmer-suppression' },
        {
          type: 'suppression-terminee',
          ids: [record.id],
          resultat: { ok: false, ...(message ? { message } : {}) },
        },
      );
    expect(refused('Action refusée pour votre rôle.').etat).toMatchObject({
      selection: [record.id],
      suppression: null,
      message: 'Action refusée pour votre rôle.',
    });
    expect(refused().etat.message).toBe('Suppression non appliquée.');
    expect(refused().effets).toEqual(['supprimer']);
  });
});

describe('preferences', () => {
  it('an orientation choice is kept as the last one and closes the tools drawer', () => {
    const { etat } = run(
      start(),
      { type: 'basculer-outils' },
      {
        type: 'orientation-choisie',
        document: 'fiche',
        orientation: 'landscape',
      },
    );
    expect(etat.outilsOuverts).toBe(false);
    expect(etat.orientations).toMatchObject({ fiche: 'landscape', derniere: 'landscape' });
  });

  it('an alignment choice changes the layout and asks for it to be stored', () => {
    const next = transition(start(), { type: 'choix-alignement', patch: { pad: 'confort' } });
    expect(next.etat.layout.densiteGlobale).toBe('confort');
    expect(next.effets).toEqual([{ type: 'sauver-layout', layout: next.etat.layout }]);
  });
});
