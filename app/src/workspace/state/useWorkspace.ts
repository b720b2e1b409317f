// Drives one workspace: the state through its pure transitions, then the effects they ask for, and the
// shell's Back request.

import { useCallback, useEffect, useEffectEvent, useMemo, useReducer, useRef, useState } from 'react';
import { rightsOfRole } from '../../accounts';
import { systemClock } from '../../catalogue';
import { readModuleLayout, readOrientations, saveModuleLayout } from '../../documents';
import { localStore } from '../../store';
import type { StoredRecord } from '../../store';
import { recordAwaited, recordShown } from '../data/arrival';
import { searchIndexOf } from '../data/keptSearchIndex';
import { listMemory } from '../data/listMemory';
import { deleteExternal, deleteLocal, externalRecordWrite, localRecordWrite } from '../data/recordWrite';
import type { EnvoiChangement, ResultatSuppression } from '../data/recordWrite';
import { useWorkspaceData } from '../data/useWorkspaceData';
import { scrollWindowTo } from '../frame/useListScroll';
import type { ListPosition } from '../frame/useListScroll';
import { usePhoneLayout } from '../frame/usePhoneLayout';
import { MESSAGE_SUPPRESSION_ECHOUEE } from '../rules/messages';
import { searchNeedle } from '../rules/search';
import { sortRecords } from '../rules/sort';
import { ALL_STATUSES, filterRecords, keepingSameList, statusFieldOf } from '../rules/visibleList';
import type { ControleFormulaire, EcritureEnregistrement, EspaceModuleProps } from '../types';
import type { Espace } from './espace';
import { backStepOf, initialWorkspace, transition } from './workspaceState';
import type { WorkspaceEffect, WorkspaceEvent, WorkspaceState } from './workspaceState';

export const BACK_MODULE_EVENT = 'korvel-back-module';

interface Machine {
  readonly etat: WorkspaceState;
  /** Effects asked for, from the absolute position `premier`; those already run are dropped later. */
  readonly effets: readonly WorkspaceEffect[];
  readonly premier: number;
}

interface Message {
  readonly evenement: WorkspaceEvent;
  /** How many effects had been run when the event was sent. */
  readonly lances: number;
}

function reduce(machine: Machine, { evenement, lances }: Message): Machine {
  const { etat, effets } = transition(machine.etat, evenement);
  const done = Math.max(0, lances - machine.premier);
  if (effets.length === 0 && done === 0) return etat === machine.etat ? machine : { ...machine, etat };
  return { etat, effets: [...machine.effets.slice(done), ...effets], premier: machine.premier + done };
}

export function useWorkspace(props: EspaceModuleProps): Espace {
  const { config, utilisateur, modeFormation, tablesExternes, onMutationExterne, onConflitLocal } = props;
  const secondaire = tablesExternes !== undefined && !modeFormation;
  const telephone = usePhoneLayout();
  const donnees = useWorkspaceData(config, modeFormation, secondaire ? tablesExternes : undefined);
  const [memoire] = useState(() => listMemory.read(config));
  const [machine, dispatch] = useReducer(reduce, undefined, () => ({
    etat: initialWorkspace({
      droits: rightsOfRole(props.role),
      memoire,
      layout: readModuleLayout(config.id),
      orientations: readOrientations(),
    }),
    effets: [],
    premier: 0,
  }));
  const lances = useRef(0);
  const envoyer = useCallback(
    (evenement: WorkspaceEvent) => dispatch({ evenement, lances: lances.current }),
    [],
  );
  const { etat } = machine;
  const formulaire = useRef<ControleFormulaire>(null);
  const triDefaut = config.triDefaut;
  const parDefaut = etat.tri.colonne === triDefaut?.colonne && etat.tri.sens === triDefaut.sens;
  const sansFiltre =
    searchNeedle(etat.recherche) === '' &&
    (statusFieldOf(config) === undefined || etat.filtreStatut === ALL_STATUSES);
  // The first rows stand for the list only where the whole list would start with them.
  const partiel =
    donnees.tete !== null && donnees.tete.lignes.length > 0 && etat.lectures === 0 && parDefaut && sansFiltre
      ? donnees.tete
      : null;
  const chargement = partiel === null && (!donnees.pret || etat.lectures > 0);
  const defilement = useRef<ListPosition>({ scrollY: memoire.scrollY, decalage: null });

  const envoiChangement: EnvoiChangement = useMemo(
    () => onMutationExterne ?? (async () => ({ ok: false })),
    [onMutationExterne],
  );
  const ecrire: EcritureEnregistrement = useMemo(() => {
    if (secondaire) return externalRecordWrite(envoiChangement, systemClock);
    return async (table, valeurs, baseVersion) =>
      localRecordWrite(
        await localStore(),
        utilisateur,
        modeFormation,
        onConflitLocal,
      )(table, valeurs, baseVersion);
  }, [secondaire, envoiChangement, utilisateur, modeFormation, onConflitLocal]);

  const trie = useMemo(
    () =>
      parDefaut && donnees.ordreDefaut
        ? donnees.ordreDefaut
        : sortRecords(config, donnees.records, etat.tri.colonne, etat.tri.sens),
    [config, donnees.records, donnees.ordreDefaut, parDefaut, etat.tri],
  );
  const index = useMemo(
    () => searchIndexOf(config.table, modeFormation, donnees.records),
    [config.table, modeFormation, donnees.records],
  );
  useEffect(() => index.warm(), [index]);
  const memeListe = useMemo(() => keepingSameList<StoredRecord>(), []);
  const filtres = useMemo(
    () => memeListe(filterRecords(config, trie, etat.filtreStatut, etat.recherche, index)),
    [memeListe, config, trie, etat.filtreStatut, etat.recherche, index],
  );
  const visibles = partiel ? partiel.lignes : filtres;

  // Another screen asked for one record: shown once the records are read; gone since, the list stays.
  const ouvrirFicheAttendue = useEffectEvent(() => {
    const id = recordAwaited(config.id);
    if (id === null) return;
    recordShown(config.id);
    const record = donnees.records.find((candidate) => candidate.id === id);
    if (record) envoyer({ type: 'ouvrir-fiche', record });
  });
  useEffect(() => {
    if (donnees.pret) ouvrirFicheAttendue();
  }, [donnees.pret]);

  // A record once in the data and gone from it since was deleted elsewhere: its view must not go on
  // showing it. A record not read yet (just created, still loading) is not gone.
  const ficheId = etat.vue.nom === 'fiche' ? etat.vue.record.id : null;
  const ficheLue = useMemo(
    () => ficheId !== null && donnees.records.some((record) => record.id === ficheId),
    [ficheId, donnees.records],
  );
  const ficheVue = useRef<string | null>(null);
  useEffect(() => {
    if (ficheId === null || chargement) return;
    if (ficheLue) ficheVue.current = ficheId;
    else if (ficheVue.current === ficheId) {
      ficheVue.current = null;
      envoyer({ type: 'fiche-disparue', id: ficheId });
    }
  }, [ficheId, ficheLue, chargement, envoyer]);

  const supprimer = async (ids: readonly string[]): Promise<ResultatSuppression> => {
    try {
      return secondaire
        ? await deleteExternal(envoiChangement, config.table, ids)
        : await deleteLocal(await localStore(), config.table, ids, utilisateur);
    } catch {
      return { ok: false, message: MESSAGE_SUPPRESSION_ECHOUEE };
    }
  };

  const lancer = useEffectEvent((effet: WorkspaceEffect) => {
    switch (effet.type) {
      case 'defiler-haut':
        return scrollWindowTo(0);
      case 'memoriser-liste':
        return listMemory.write(config.id, {
          recherche: etat.recherche,
          filtreStatut: etat.filtreStatut,
          triColonne: etat.tri.colonne,
          triSens: etat.tri.sens,
          scrollY: defilement.current.scrollY,
        });
      case 'formulaire-propre':
        return props.onDirtyChange(false);
      case 'demander-sortie-formulaire':
        if (formulaire.current) formulaire.current.quitter();
        else envoyer({ type: 'revenir-liste' });
        return;
      case 'fermer-dialogue-formulaire':
        return formulaire.current?.fermerDialogue();
      case 'supprimer':
        void supprimer(effet.ids).then((resultat) =>
          envoyer({ type: 'suppression-terminee', ids: effet.ids, resultat }),
        );
        return;
      case 'recharger':
        void donnees.recharger().finally(() => envoyer({ type: 'relecture-terminee' }));
        return;
      case 'signaler-modification':
        return props.onDonneesModifiees();
      case 'sauver-layout':
        return void saveModuleLayout(config.id, effet.layout);
    }
  });

  useEffect(() => {
    const pending = machine.effets.slice(Math.max(0, lances.current - machine.premier));
    lances.current = machine.premier + machine.effets.length;
    pending.forEach((effet) => lancer(effet));
  }, [machine]);

  const surRetour = useEffectEvent((event: Event) => {
    const dialogue = formulaire.current?.dialogueOuvert() ?? null;
    if (backStepOf(etat, dialogue) === null) return;
    event.preventDefault();
    envoyer({ type: 'retour', dialogueFormulaire: dialogue });
  });

  useEffect(() => {
    const listener = (event: Event) => surRetour(event);
    window.addEventListener(BACK_MODULE_EVENT, listener);
    return () => window.removeEventListener(BACK_MODULE_EVENT, listener);
  }, []);

  return {
    props,
    config,
    telephone,
    etat,
    envoyer,
    donnees,
    chargement,
    partiel,
    visibles,
    ecrire,
    formulaire,
    defilement,
  };
}
