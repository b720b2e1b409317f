// State of one opening of the record form: values, save checks, dirty flag, leave dialog and draft.

import { useCallback, useMemo, useRef, useState } from 'react';
import type { Clock } from '../../catalogue';
import type { FormulaireModuleProps, ResultatEcriture } from '../types';
import { MESSAGE_CREE, MESSAGE_LECTURE_SEULE, MESSAGE_MODIFIE, MESSAGE_NON_APPLIQUE } from './messages';
import { readDraft, removeDraft, writeDraft } from './values/drafts';
import type { SafeStorage } from '../../platform/storage';
import { baseVersionOf, computeValues, valuesForEdit, valuesForNewRecord } from './values/formValues';
import type { FormValues } from './values/formValues';
import { errorsAfterChange, recordToWrite, validateRecord } from './values/validation';

export function useRecordForm(props: FormulaireModuleProps, clock: Clock, storage: SafeStorage) {
  const { config, enregistrement, modeFormation, droits, ecrire, onDirtyChange } = props;
  const editingId = enregistrement ? String(enregistrement.id) : undefined;
  const baseVersion = enregistrement ? baseVersionOf(enregistrement) : undefined;

  const [valeurs, setValeurs] = useState<FormValues>(() =>
    enregistrement
      ? valuesForEdit(config, enregistrement)
      : valuesForNewRecord(config, readDraft(storage, config.id, modeFormation), clock),
  );
  const latest = useRef(valeurs);
  const calculees = useMemo(() => computeValues(config, valeurs), [config, valeurs]);
  const [erreurs, setErreurs] = useState<Readonly<Record<string, string>>>({});
  const [dialogueSortie, setDialogueSortie] = useState(false);
  const [enCours, setEnCours] = useState(false);
  const busy = useRef(false);
  const dirty = useRef(false);

  const marquer = useCallback(
    (value: boolean) => {
      if (dirty.current === value) return;
      dirty.current = value;
      onDirtyChange(value);
    },
    [onDirtyChange],
  );

  const changer = useCallback(
    (cle: string, valeur: unknown) => {
      const next = { ...latest.current, [cle]: valeur };
      latest.current = next;
      setValeurs(next);
      const field = config.champs.find((candidate) => candidate.cle === cle);
      if (field) setErreurs((errors) => errorsAfterChange(errors, field, valeur));
      marquer(true);
      if (editingId === undefined) writeDraft(storage, config.id, modeFormation, next);
    },
    [config.champs, config.id, editingId, marquer, modeFormation, storage],
  );

  const enregistrer = async (): Promise<boolean> => {
    if (busy.current) return false;
    if (!droits.peutEcrire) {
      props.onMessage(MESSAGE_LECTURE_SEULE);
      return false;
    }
    const computed = computeValues(config, latest.current);
    const found = validateRecord(config, computed);
    setErreurs(found);
    if (Object.keys(found).length > 0) {
      setDialogueSortie(false);
      return false;
    }
    busy.current = true;
    setEnCours(true);
    let result: ResultatEcriture;
    try {
      result = await ecrire(config.table, recordToWrite(computed, editingId), baseVersion);
    } catch {
      result = { ok: false };
    } finally {
      busy.current = false;
      setEnCours(false);
    }
    setDialogueSortie(false);
    if (!result.ok || !result.record) {
      props.onMessage(result.message || MESSAGE_NON_APPLIQUE);
      if (result.conflit) {
        marquer(false);
        props.onQuitter();
      }
      return false;
    }
    if (editingId === undefined) removeDraft(storage, config.id, modeFormation);
    marquer(false);
    props.onEnregistre(result.record, result.message || (editingId ? MESSAGE_MODIFIE : MESSAGE_CREE));
    return true;
  };

  const quitter = () => {
    if (dirty.current) setDialogueSortie(true);
    else props.onQuitter();
  };

  const abandonner = () => {
    setDialogueSortie(false);
    marquer(false);
    props.onQuitter();
  };

  return {
    edition: editingId !== undefined,
    valeurs,
    calculees,
    erreurs,
    enCours,
    dialogueSortie,
    changer,
    enregistrer,
    quitter,
    abandonner,
    continuer: () => setDialogueSortie(false),
  };
}
