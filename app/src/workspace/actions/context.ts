import type { StoredRecord } from '../../store';
import type { Espace } from '../state/espace';
import type { ContexteAction, Surface } from './types';

export function actionContext(espace: Espace, surface: Surface, record: StoredRecord | null): ContexteAction {
  const { props, etat } = espace;
  return {
    surface,
    module: espace.config,
    droits: etat.droits,
    telephone: espace.telephone,
    modeFormation: props.modeFormation,
    devise: props.devise,
    structure: props.structure,
    visibles: espace.partiel ? [] : espace.visibles,
    selection: etat.selection,
    record,
    etat,
    envoyer: espace.envoyer,
    ecrire: espace.ecrire,
  };
}
