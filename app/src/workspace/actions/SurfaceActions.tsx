// Draws the registered actions that a surface's context makes visible, in registry order, each in the
// surface's own look.

import type { StoredRecord } from '../../store';
import { Icone } from '../../ui/Icone';
import { useEspace } from '../state/espace';
import type { WorkspaceEvent } from '../state/workspaceState';
import { actionContext } from './context';
import { ACTIONS } from './registry';
import type { ActionBouton, ContexteAction, Surface } from './types';

interface Presentation {
  readonly classe: string;
  readonly tons: Partial<Record<NonNullable<ActionBouton['ton']>, string>>;
  /** Icon or symbol alone, the label naming the button. */
  readonly compacte: boolean;
  readonly icones: boolean;
  /** Choosing an action first closes what holds the surface. */
  readonly fermeture?: WorkspaceEvent;
}

const BUTTON_TONES = { primaire: 'korvel-btn-primaire', destructif: 'korvel-btn-destructif' };

const PRESENTATIONS: Record<Surface, Presentation> = {
  outils: {
    classe: 'korvel-btn',
    tons: BUTTON_TONES,
    compacte: false,
    icones: true,
    fermeture: { type: 'fermer-outils' },
  },
  selection: { classe: 'korvel-btn', tons: BUTTON_TONES, compacte: false, icones: true },
  fiche: { classe: 'korvel-btn', tons: BUTTON_TONES, compacte: false, icones: true },
  'feuille-ligne': {
    classe: 'korvel-feuille-item',
    tons: { destructif: 'korvel-feuille-item-destructif' },
    compacte: false,
    icones: false,
    fermeture: { type: 'fermer-sous-vue' },
  },
  'ligne-tableau': { classe: 'korvel-btn korvel-btn-petit', tons: {}, compacte: true, icones: true },
  recherche: { classe: 'korvel-btn korvel-btn-ajouter', tons: BUTTON_TONES, compacte: true, icones: true },
};

function classesOf(action: ActionBouton, contexte: ContexteAction, presentation: Presentation): string {
  const classes = [presentation.classe];
  const tone = action.ton ? presentation.tons[action.ton] : undefined;
  if (tone) classes.push(tone);
  if (action.actif?.(contexte)) classes.push('korvel-actif', 'korvel-btn-primaire');
  if (presentation.compacte && action.icone) classes.push('korvel-btn-icone');
  return classes.join(' ');
}

function BoutonAction({ action, contexte }: { action: ActionBouton; contexte: ContexteAction }) {
  const presentation = PRESENTATIONS[contexte.surface];
  const libelle = action.libelle(contexte);
  const icone = presentation.icones && action.icone ? <Icone nom={action.icone} petite /> : null;
  const court = presentation.compacte ? (icone ?? action.symbole) : undefined;
  const choisir = () => {
    if (presentation.fermeture) contexte.envoyer(presentation.fermeture);
    action.run(contexte);
  };
  return (
    <button
      type="button"
      className={classesOf(action, contexte, presentation)}
      aria-label={court !== undefined ? libelle : undefined}
      aria-pressed={action.actif ? action.actif(contexte) : undefined}
      title={court !== undefined ? libelle : action.infobulle}
      data-testid={action.testId?.(contexte)}
      disabled={action.desactive?.(contexte)}
      onClick={choisir}
    >
      {court ?? (
        <>
          {icone}
          {libelle}
        </>
      )}
    </button>
  );
}

interface Props {
  surface: Surface;
  /** The record the surface is about, for the record view, the row action sheet and a table row. */
  record?: StoredRecord | null;
  /** Class of the element around the actions, drawn only when at least one action shows. */
  className?: string;
}

export function SurfaceActions({ surface, record = null, className }: Props) {
  const contexte = actionContext(useEspace(), surface, record);
  const shown = ACTIONS.filter((action) => action.visible(contexte));
  if (shown.length === 0) return null;
  const entries = shown.map((action) =>
    'Controle' in action ? (
      <action.Controle key={action.id} contexte={contexte} />
    ) : (
      <BoutonAction key={action.id} action={action} contexte={contexte} />
    ),
  );
  return className ? <div className={className}>{entries}</div> : <>{entries}</>;
}
