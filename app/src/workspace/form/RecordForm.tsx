// The form view of a module workspace, generated from the module's field definitions.

import { useImperativeHandle, useMemo } from 'react';
import type { FormEvent } from 'react';
import { recordLabel, systemClock } from '../../catalogue';
import type { Clock } from '../../catalogue';
import type { FormulaireModuleProps } from '../types';
import { DateField } from './date/DateField';
import { LeaveDialog } from './dialogs/LeaveDialog';
import { QuickCreationDialog } from './dialogs/QuickCreationDialog';
import { FieldGrid } from './fields/FieldGrid';
import { FieldWidget, textOf } from './fields/FieldWidget';
import { FormField } from './fields/FormField';
import { layoutFields } from './layout/fieldLayout';
import type { LaidOutField } from './layout/fieldLayout';
import { targetOf, useQuickCreation } from './useQuickCreation';
import { useRecordForm } from './useRecordForm';
import { deviceStorage } from '../../platform/storage';
import { shownFields } from './values/formValues';
import './form.css';

interface RecordFormProps extends FormulaireModuleProps {
  /** Source of today's date and of generated numbers; the system clock unless a test fixes one. */
  readonly clock?: Clock;
}

function uniqueLabels(records: readonly Readonly<Record<string, unknown>>[] | undefined): string[] {
  const labels = (records ?? []).map((record) => recordLabel(record)).filter((label) => label !== '');
  return [...new Set(labels)];
}

export function RecordForm(props: RecordFormProps) {
  const { config, devise, droits, listesReference } = props;
  const { ref, clock = systemClock } = props;
  const storage = useMemo(() => deviceStorage(), []);
  const form = useRecordForm(props, clock, storage);
  const creation = useQuickCreation({
    peutEcrire: droits.peutEcrire,
    ecrire: props.ecrire,
    clock,
    onSelectionne: form.changer,
    onDonneesModifiees: props.onDonneesModifiees,
    onMessage: props.onMessage,
  });

  useImperativeHandle(ref, () => ({
    quitter: form.quitter,
    dialogueOuvert: () => (form.dialogueSortie ? 'sortie' : creation.etat ? 'creation-rapide' : null),
    fermerDialogue: () => {
      if (form.dialogueSortie) {
        form.continuer();
        return true;
      }
      if (creation.etat) {
        creation.fermer();
        return true;
      }
      return false;
    },
  }));

  // The layout depends only on which fields show, not on what is typed in them.
  const visibleKeys = shownFields(config, form.calculees)
    .map((field) => field.cle)
    .join('\n');
  const champs = useMemo(() => {
    const keys = visibleKeys.split('\n');
    return layoutFields(
      config.champs.filter((field) => keys.includes(field.cle)),
      devise,
    );
  }, [config, visibleKeys, devise]);

  const renderChamp = (champ: LaidOutField) => {
    const { field, presentation } = champ;
    const valeur = form.calculees[field.cle];
    if (field.type === 'date') {
      return (
        <DateField
          champ={champ}
          inputId={`f-${field.cle}`}
          valeur={textOf(valeur)}
          onValeur={(text) => form.changer(field.cle, text)}
          erreurEnregistrement={form.erreurs[field.cle]}
          clock={clock}
        />
      );
    }
    const cible = field.type === 'reference' ? targetOf(field.reference) : undefined;
    return (
      <FormField champ={champ} erreur={form.erreurs[field.cle]}>
        <FieldWidget
          moduleId={config.id}
          field={field}
          valeur={valeur}
          onValeur={(next) => form.changer(field.cle, next)}
          placeholder={presentation.placeholder}
          devise={devise}
          invalide={form.erreurs[field.cle] !== undefined}
          suggestions={field.reference ? uniqueLabels(listesReference[field.reference]) : []}
          creation={
            cible && droits.peutEcrire
              ? { objetCentral: cible.objetCentral, ouvrir: () => creation.ouvrir(field.cle, cible) }
              : undefined
          }
        />
      </FormField>
    );
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void form.enregistrer();
  };

  const titre = `${form.edition ? 'Modifier' : 'Enregistrer'} — ${config.objetCentral}`;
  const entrainer = form.edition ? undefined : props.onEntrainer;
  return (
    <section className="korvel-carte korvel-formulaire" aria-label={titre}>
      <div className="korvel-formulaire-entete">
        <h2 className="korvel-titre-carte">{titre}</h2>
        {entrainer ? (
          <button
            type="button"
            className="korvel-btn korvel-btn-discret"
            data-testid={`entrainer-formulaire-${config.id}`}
            onClick={entrainer}
          >
            S'entraîner sur ce formulaire
          </button>
        ) : null}
      </div>
      <form noValidate onSubmit={submit}>
        <FieldGrid champs={champs} renderChamp={renderChamp} />
        <div className="korvel-formulaire-actions">
          <button type="button" className="korvel-btn" onClick={form.quitter}>
            Annuler
          </button>
          <button
            type="submit"
            className="korvel-btn korvel-btn-primaire"
            data-testid="bouton-enregistrer"
            disabled={form.enCours}
          >
            {form.edition ? 'Mettre à jour' : 'Enregistrer'}
          </button>
        </div>
      </form>
      {form.dialogueSortie && (
        <LeaveDialog
          enregistrementEnCours={form.enCours}
          onContinuer={form.continuer}
          onAbandonner={form.abandonner}
          onEnregistrer={() => void form.enregistrer()}
        />
      )}
      {creation.etat && (
        <QuickCreationDialog
          cible={creation.etat.modCible}
          valeurs={creation.etat.valeurs}
          erreur={creation.etat.erreur}
          devise={devise}
          enCours={creation.enCours}
          clock={clock}
          onValeur={creation.changer}
          onCreer={() => void creation.creer()}
          onFermer={creation.fermer}
        />
      )}
    </section>
  );
}
