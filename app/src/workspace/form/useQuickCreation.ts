// State of the quick-creation modal: which field asked, the target module, its values and its error.

import { useRef, useState } from 'react';
import { findModuleByTable, newRecordValues, recordLabel } from '../../catalogue';
import type { Clock, ModuleDefinition } from '../../catalogue';
import type { EcritureEnregistrement, ResultatEcriture } from '../types';
import {
  MESSAGE_CREATION_RAPIDE_REFUSEE,
  MESSAGE_CREATION_REFUSEE_LECTEUR,
  messageCreationRapide,
} from './messages';
import type { FormValues } from './values/formValues';
import { checkQuickCreation } from './values/quickCreation';

export interface QuickCreationState {
  readonly champCle: string;
  readonly modCible: ModuleDefinition;
  readonly valeurs: FormValues;
  readonly erreur?: string;
}

interface QuickCreationOptions {
  readonly peutEcrire: boolean;
  readonly ecrire: EcritureEnregistrement;
  readonly clock: Clock;
  readonly onSelectionne: (champCle: string, label: string) => void;
  readonly onDonneesModifiees: () => Promise<void>;
  readonly onMessage: (message: string) => void;
}

/** The module whose records a `reference` field designates, when the catalogue has one. */
export function targetOf(reference: string | undefined): ModuleDefinition | undefined {
  return findModuleByTable(reference);
}

export function useQuickCreation(options: QuickCreationOptions) {
  const [etat, setEtat] = useState<QuickCreationState | null>(null);
  const [enCours, setEnCours] = useState(false);
  const busy = useRef(false);

  const ouvrir = (champCle: string, modCible: ModuleDefinition) => {
    if (!options.peutEcrire) return;
    setEtat({ champCle, modCible, valeurs: newRecordValues(modCible, options.clock) });
  };

  const changer = (cle: string, valeur: unknown) =>
    setEtat((current) => current && { ...current, valeurs: { ...current.valeurs, [cle]: valeur } });

  const refuser = (erreur: string) => setEtat((current) => current && { ...current, erreur });

  const creer = async () => {
    if (!etat || busy.current) return;
    if (!options.peutEcrire) {
      refuser(MESSAGE_CREATION_REFUSEE_LECTEUR);
      return;
    }
    const check = checkQuickCreation(etat.modCible, etat.valeurs);
    if (check.erreur) {
      refuser(check.erreur);
      return;
    }
    busy.current = true;
    setEnCours(true);
    let result: ResultatEcriture;
    try {
      result = await options.ecrire(etat.modCible.table, { ...check.valeurs, est_exemple: false });
    } catch {
      result = { ok: false };
    } finally {
      busy.current = false;
      setEnCours(false);
    }
    if (!result.ok) {
      refuser(result.message || MESSAGE_CREATION_RAPIDE_REFUSEE);
      return;
    }
    const label = recordLabel(result.record ?? check.valeurs);
    try {
      await options.onDonneesModifiees();
    } catch {
      // the record is written; a failed reload only delays its suggestion, not its selection
    }
    options.onSelectionne(etat.champCle, label);
    setEtat(null);
    options.onMessage(result.message || messageCreationRapide(etat.modCible.objetCentral, label));
  };

  return { etat, enCours, ouvrir, changer, creer, fermer: () => setEtat(null) };
}
