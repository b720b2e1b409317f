import { useEffect, useEffectEvent, useMemo, useRef, useState } from 'react';
import { rightsOfRole } from '../accounts';
import { phoneColumns, systemClock } from '../catalogue';
import type { ModuleDefinition } from '../catalogue';
import {
  countAdjustments,
  readModuleLayout,
  readOrientations,
  resetModuleLayout,
  saveModuleLayout,
  SelecteurOrientation,
} from '../documents';
import type { ModuleLayout } from '../documents';
import { localStore } from '../store';
import type { StoredRecord } from '../store';
import {
  ALIGNMENT_OFF,
  applyChoice,
  chooseBodyCell,
  chooseHeading,
  toggleAlignmentMode,
} from './alignment/alignmentMode';
import { listMemory } from './data/listMemory';
import { deleteExternal, deleteLocal, externalRecordWrite, localRecordWrite } from './data/recordWrite';
import type { EnvoiChangement, ResultatSuppression } from './data/recordWrite';
import { useWorkspaceData } from './data/useWorkspaceData';
import { VueFiche } from './fiche/VueFiche';
import { RecordForm } from './form';
import { DialogueSuppression } from './frame/DialogueSuppression';
import type { SuppressionEnAttente } from './frame/DialogueSuppression';
import { BarreContextuelleModule, EnTeteModule } from './frame/EnTeteModule';
import { MessageInfo } from './frame/MessageInfo';
import { usePhoneLayout } from './frame/usePhoneLayout';
import { FeuilleActionsLigne } from './list/FeuilleActionsLigne';
import { VueListe } from './list/VueListe';
import { countLine } from './rules/countLine';
import { kpiCards } from './rules/kpis';
import { warmSearchTexts } from './rules/search';
import {
  MESSAGE_CREATION_REFUSEE,
  MESSAGE_MODIFICATION_REFUSEE,
  MESSAGE_SUPPRESSION_REFUSEE,
  deletedMessage,
  recordViewDeletionText,
  selectionDeletionText,
} from './rules/messages';
import { recordLabel } from '../catalogue';
import { toggleAll, toggleId } from './rules/selection';
import { sortRecords, toggleSort } from './rules/sort';
import type { SortState } from './rules/sort';
import { ALL_STATUSES, filterRecords } from './rules/visibleList';
import type { ControleFormulaire, EcritureEnregistrement, EspaceModuleProps, VueModule } from './types';
import './workspace.css';

export const BACK_MODULE_EVENT = 'korvel-back-module';
const MESSAGE_SUPPRESSION_ECHOUEE = 'Suppression non appliquée.';

function titreVue(config: ModuleDefinition, vue: VueModule, edition: StoredRecord | null): string {
  if (vue === 'formulaire') return `${edition ? 'Modifier' : 'Nouveau'} — ${config.objetCentral}`;
  if (vue === 'fiche') return `Fiche — ${config.objetCentral}`;
  return config.nom;
}

function titreBarre(config: ModuleDefinition, vue: VueModule, edition: StoredRecord | null): string {
  if (vue === 'formulaire') return `${edition ? 'Modifier' : 'Nouveau'} · ${config.objetCentral}`;
  return `Fiche · ${config.objetCentral}`;
}

function scrollWindowTo(top: number) {
  window.scrollTo({ top, left: 0, behavior: 'instant' });
}

/** The workspace of one module: a module or training-mode change starts a fresh one. */
export function EspaceModule(props: EspaceModuleProps) {
  return <Espace key={`${props.config.id}:${props.modeFormation ? 'formation' : 'reel'}`} {...props} />;
}

function Espace(props: EspaceModuleProps) {
  const { config, utilisateur, role, devise, modeFormation, tablesExternes, onMutationExterne } = props;
  const droits = useMemo(() => rightsOfRole(role), [role]);
  const secondaire = tablesExternes !== undefined && !modeFormation;
  const telephone = usePhoneLayout();
  const donnees = useWorkspaceData(config, modeFormation, secondaire ? tablesExternes : undefined);

  const [memoire] = useState(() => listMemory.read(config));
  const scrollMemorise = useRef(memoire.scrollY);
  const restaurerScroll = useRef(memoire.scrollY > 0);
  const [vue, setVue] = useState<VueModule>('liste');
  const [recherche, setRecherche] = useState(memoire.recherche);
  const [filtreStatut, setFiltreStatut] = useState(memoire.filtreStatut);
  const [tri, setTri] = useState<SortState>({ colonne: memoire.triColonne, sens: memoire.triSens });
  const [selection, setSelection] = useState<string[]>([]);
  const [fiche, setFiche] = useState<StoredRecord | null>(null);
  const [edition, setEdition] = useState<StoredRecord | null>(null);
  const [message, setMessage] = useState('');
  const [outilsOuverts, setOutilsOuverts] = useState(false);
  const [suppression, setSuppression] = useState<SuppressionEnAttente | null>(null);
  const [suppressionEnCours, setSuppressionEnCours] = useState(false);
  const [ligneActions, setLigneActions] = useState<string | null>(null);
  const [layout, setLayout] = useState<ModuleLayout>(() => readModuleLayout(config.id));
  const [orientations, setOrientations] = useState(readOrientations);
  const [alignement, setAlignement] = useState(ALIGNMENT_OFF);
  const formulaire = useRef<ControleFormulaire>(null);

  const envoyer: EnvoiChangement = useMemo(
    () => onMutationExterne ?? (async () => ({ ok: false })),
    [onMutationExterne],
  );
  const ecrire: EcritureEnregistrement = useMemo(() => {
    if (secondaire) return externalRecordWrite(envoyer, systemClock);
    return async (table, valeurs) =>
      localRecordWrite(await localStore(), utilisateur, modeFormation)(table, valeurs);
  }, [secondaire, envoyer, utilisateur, modeFormation]);

  const trie = useMemo(
    () => sortRecords(config, donnees.records, tri.colonne, tri.sens),
    [config, donnees.records, tri],
  );
  const visibles = useMemo(
    () => filterRecords(config, trie, filtreStatut, recherche),
    [config, trie, filtreStatut, recherche],
  );
  const kpis = useMemo(() => kpiCards(config, visibles, devise), [config, visibles, devise]);
  const ligneCompte = useMemo(() => countLine(visibles, droits.peutEcrire), [visibles, droits.peutEcrire]);
  const colonnesMobiles = useMemo(() => phoneColumns(config), [config]);
  const ficheAffichee = fiche ? (donnees.records.find((record) => record.id === fiche.id) ?? fiche) : null;

  useEffect(() => warmSearchTexts(donnees.records), [donnees.records]);

  useEffect(() => {
    listMemory.write(config.id, {
      recherche,
      filtreStatut,
      triColonne: tri.colonne,
      triSens: tri.sens,
      scrollY: scrollMemorise.current,
    });
  }, [config.id, recherche, filtreStatut, tri]);

  useEffect(() => {
    if (vue !== 'liste' || !donnees.charge || !restaurerScroll.current) return;
    restaurerScroll.current = false;
    const frame = requestAnimationFrame(() => scrollWindowTo(scrollMemorise.current));
    return () => cancelAnimationFrame(frame);
  }, [vue, donnees.charge]);

  const signalerVue = useEffectEvent((nouvelleVue: VueModule, titre: string) =>
    props.onVueChange(nouvelleVue, titre),
  );
  const titre = titreVue(config, vue, edition);
  useEffect(() => signalerVue(vue, titre), [vue, titre]);

  const quitterListe = () => {
    if (vue === 'liste') {
      scrollMemorise.current = window.scrollY;
      listMemory.write(config.id, {
        recherche,
        filtreStatut,
        triColonne: tri.colonne,
        triSens: tri.sens,
        scrollY: window.scrollY,
      });
    }
    setOutilsOuverts(false);
    setLigneActions(null);
  };

  const revenirALaListe = () => {
    if (vue === 'formulaire') props.onDirtyChange(false);
    restaurerScroll.current = true;
    setEdition(null);
    setVue('liste');
  };

  const ouvrirFiche = (record: StoredRecord) => {
    quitterListe();
    setFiche(record);
    setVue('fiche');
    scrollWindowTo(0);
  };

  const ouvrirFormulaire = (record: StoredRecord | null) => {
    if (!droits.peutEcrire) {
      setMessage(record ? MESSAGE_MODIFICATION_REFUSEE : MESSAGE_CREATION_REFUSEE);
      return;
    }
    quitterListe();
    setEdition(record);
    setVue('formulaire');
    scrollWindowTo(0);
  };

  const quitterVue = () => {
    if (vue === 'formulaire' && formulaire.current) formulaire.current.quitter();
    else revenirALaListe();
  };

  const demanderSuppression = (ids: readonly string[], texte: string) => {
    setLigneActions(null);
    if (!droits.peutSupprimer) {
      setMessage(MESSAGE_SUPPRESSION_REFUSEE);
      return;
    }
    setSuppression({ ids, texte });
  };

  const confirmerSuppression = async () => {
    if (!suppression || suppressionEnCours) return;
    const ids = suppression.ids;
    setSuppressionEnCours(true);
    let resultat: ResultatSuppression;
    try {
      resultat = secondaire
        ? await deleteExternal(envoyer, config.table, ids)
        : await deleteLocal(await localStore(), config.table, ids, utilisateur);
    } catch {
      resultat = { ok: false, message: MESSAGE_SUPPRESSION_ECHOUEE };
    }
    setSuppressionEnCours(false);
    setSuppression(null);
    if (!resultat.ok) {
      setMessage(resultat.message ?? MESSAGE_SUPPRESSION_ECHOUEE);
      return;
    }
    setSelection((current) => current.filter((id) => !ids.includes(id)));
    if (vue === 'fiche' && fiche && ids.includes(fiche.id)) {
      setFiche(null);
      revenirALaListe();
    }
    await donnees.recharger();
    props.onDonneesModifiees();
    setMessage(deletedMessage(ids.length));
  };

  const surRetour = useEffectEvent((event: Event) => {
    if (vue === 'formulaire' && formulaire.current?.fermerDialogue()) {
      // The form closed its leave dialog or its quick creation.
    } else if (outilsOuverts) setOutilsOuverts(false);
    else if (suppression) {
      if (!suppressionEnCours) setSuppression(null);
    } else if (ligneActions !== null) setLigneActions(null);
    else if (vue !== 'liste') quitterVue();
    else return;
    event.preventDefault();
  });

  useEffect(() => {
    const listener = (event: Event) => surRetour(event);
    window.addEventListener(BACK_MODULE_EVENT, listener);
    return () => window.removeEventListener(BACK_MODULE_EVENT, listener);
  }, []);

  const sauverLayout = (suivant: ModuleLayout) => setLayout(saveModuleLayout(config.id, suivant));
  const ajustements = countAdjustments(layout);
  const fermerOutils = () => setOutilsOuverts(false);

  const outils = (
    <>
      <SelecteurOrientation
        type="liste"
        prefixe="orientation-liste"
        valeur={orientations.liste}
        compact
        onChange={() => {
          setOrientations(readOrientations());
          fermerOutils();
        }}
      />
      <button
        type="button"
        className={`korvel-btn${alignement.actif ? ' korvel-actif korvel-btn-primaire' : ''}`}
        aria-pressed={alignement.actif}
        title="Ajuster l'alignement horizontal, vertical et les marges de chaque cellule du tableau"
        data-testid={`alignement-cellules-${config.id}`}
        onClick={() => {
          setAlignement((current) => toggleAlignmentMode(current, visibles[0]?.id, config.colonnes[0]));
          fermerOutils();
        }}
      >
        Alignement{ajustements > 0 ? ` (${ajustements})` : ''}
      </button>
    </>
  );

  const recordActions =
    ligneActions === null ? undefined : donnees.records.find((record) => record.id === ligneActions);

  return (
    <section className="korvel-espace-module" data-testid={`module-${config.id}`}>
      {telephone && vue !== 'liste' ? (
        <BarreContextuelleModule
          titre={titreBarre(config, vue, edition)}
          libelleFin={vue === 'formulaire' ? 'Annuler' : 'Fermer'}
          onRetour={quitterVue}
        />
      ) : null}
      <EnTeteModule
        config={config}
        vue={vue}
        ligneCompte={ligneCompte}
        telephone={telephone}
        outilsOuverts={outilsOuverts}
        onOutils={() => setOutilsOuverts((open) => !open)}
        onRetourListe={quitterVue}
        outils={outils}
      />
      <MessageInfo message={message} onFermer={() => setMessage('')} />

      {vue === 'liste' ? (
        <VueListe
          config={config}
          devise={devise}
          peutEcrire={droits.peutEcrire}
          peutSupprimer={droits.peutSupprimer}
          telephone={telephone}
          chargement={!donnees.charge}
          aucunEnregistrement={donnees.records.length === 0}
          visibles={visibles}
          kpis={kpis}
          colonnesMobiles={colonnesMobiles}
          recherche={recherche}
          filtreStatut={filtreStatut}
          tri={tri}
          selection={selection}
          layout={layout}
          alignement={alignement}
          ligneActionsOuverte={ligneActions}
          onRecherche={setRecherche}
          onFiltre={setFiltreStatut}
          onEffacerFiltres={() => {
            setRecherche('');
            setFiltreStatut(ALL_STATUSES);
          }}
          onTrier={(cle) => setTri((current) => toggleSort(current, cle))}
          onCocher={(id) => setSelection((current) => toggleId(current, id))}
          onToutCocher={() =>
            setSelection((current) =>
              toggleAll(
                current,
                visibles.map((record) => record.id),
              ),
            )
          }
          onSupprimerSelection={() => demanderSuppression(selection, selectionDeletionText(selection.length))}
          onAjouter={() => ouvrirFormulaire(null)}
          onOuvrir={ouvrirFiche}
          onModifier={ouvrirFormulaire}
          onActions={(id) => setLigneActions((open) => (open === id ? null : id))}
          onChoisirEntete={(cle, activer) => setAlignement((current) => chooseHeading(current, cle, activer))}
          onChoisirCellule={(id, cle, position, activer) =>
            setAlignement((current) => chooseBodyCell(current, id, cle, position, activer))
          }
          onPortee={(portee) => setAlignement((current) => ({ ...current, portee }))}
          onChoixAlignement={(patch) => sauverLayout(applyChoice(layout, alignement, patch))}
          onReinitialiserAlignement={() => setLayout(resetModuleLayout(config.id))}
        />
      ) : null}

      {vue === 'fiche' && ficheAffichee ? (
        <VueFiche
          config={config}
          record={ficheAffichee}
          devise={devise}
          telephone={telephone}
          peutEcrire={droits.peutEcrire}
          peutSupprimer={droits.peutSupprimer}
          orientation={orientations.fiche}
          onOrientation={() => setOrientations(readOrientations())}
          onSupprimer={() =>
            demanderSuppression([ficheAffichee.id], recordViewDeletionText(config.objetCentral))
          }
          onModifier={() => ouvrirFormulaire(ficheAffichee)}
        />
      ) : null}

      {vue === 'formulaire' ? (
        <RecordForm
          ref={formulaire}
          config={config}
          enregistrement={edition}
          droits={droits}
          devise={devise}
          modeFormation={modeFormation}
          listesReference={donnees.listesReference}
          ecrire={ecrire}
          onEnregistre={(record, texte) => {
            setFiche(record);
            setMessage(texte);
            void donnees.recharger();
            props.onDonneesModifiees();
            revenirALaListe();
          }}
          onQuitter={revenirALaListe}
          onDonneesModifiees={async () => {
            await donnees.recharger();
            props.onDonneesModifiees();
          }}
          onMessage={setMessage}
          onDirtyChange={props.onDirtyChange}
          {...(modeFormation || !props.onEntrainerFormulaire
            ? {}
            : { onEntrainerFormulaire: props.onEntrainerFormulaire })}
        />
      ) : null}

      {recordActions ? (
        <FeuilleActionsLigne
          moduleId={config.id}
          record={recordActions}
          peutEcrire={droits.peutEcrire}
          peutSupprimer={droits.peutSupprimer}
          onFermer={() => setLigneActions(null)}
          onOuvrir={() => ouvrirFiche(recordActions)}
          onModifier={() => ouvrirFormulaire(recordActions)}
          onSupprimer={() => demanderSuppression([recordActions.id], recordLabel(recordActions))}
        />
      ) : null}

      {suppression ? (
        <DialogueSuppression
          suppression={suppression}
          enCours={suppressionEnCours}
          onAnnuler={() => setSuppression(null)}
          onConfirmer={() => void confirmerSuppression()}
        />
      ) : null}
    </section>
  );
}
