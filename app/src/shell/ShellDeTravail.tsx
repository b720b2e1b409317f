// The working shell of a signed-in account: header, drawer menus, sidebar, bars, and the screen shown.
// It owns where the window stands (screen, module, history, menus); what must outlive a lock (counts,
// messages) is kept above it and handed in.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { ReactNode } from 'react';
import { identityFromStored, rightsOfRole } from '../accounts';
import type { Account, OrganisationIdentity } from '../accounts';
import { catalogue, findModule } from '../catalogue';
import { usePackageConflicts } from '../sync';
import { DialogueConflits } from '../team/conflicts';
import type { ChoixConflit, Conflit } from '../team/conflicts';
import type { OwnerSharing } from '../team/owner';
import { BanniereFormation, EcranFormation } from '../training';
import { BACK_MODULE_EVENT } from '../workspace';
import type { ConflitLocal, VueModule } from '../workspace';
import { DialogueSauvegarde } from './backup/DialogueSauvegarde';
import type { OuvertureSauvegarde } from './backup/DialogueSauvegarde';
import { BarreContextuelle } from './frame/BarreContextuelle';
import { BarreInferieure } from './frame/BarreInferieure';
import { BarreLaterale } from './frame/BarreLaterale';
import { DialogueProtection } from './frame/DialogueProtection';
import { EnTete } from './frame/EnTete';
import { MenuTiroir } from './frame/MenuTiroir';
import { useWindowLayout } from './layout/useWindowLayout';
import {
  bottomBarItems,
  mainMenuSections,
  plusMenuSections,
  showsBottomBar,
  sidebarItems,
} from './menus/menuEntries';
import type { MenuAction, MenuContext } from './menus/menuEntries';
import { backStep } from './navigation/backRequest';
import {
  closeMenus,
  goBack,
  initialNavigation,
  leaveWithoutSaving,
  navigate,
  selectModule,
  setDirty,
  setModuleView,
  stayOnForm,
  toggleMainMenu,
  togglePlusMenu,
  toggleSidebar,
} from './navigation/navigationState';
import type { NavigationState, NavigationTarget, Transition } from './navigation/navigationState';
import { screenOf } from './navigation/screens';
import type { ScreenKey } from './navigation/screens';
import { displayPreferences, useDisplayPreferences } from './preferences/useDisplayPreferences';
import { EcranAide } from './screens/aide/EcranAide';
import { EcranAPropos } from './screens/apropos/EcranAPropos';
import { TableauDeBord } from './screens/accueil/TableauDeBord';
import { EcranEquipe } from './screens/equipe/EcranEquipe';
import { EcranJournal } from './screens/journal/EcranJournal';
import { EcranModule } from './screens/module/EcranModule';
import type { EchangeExterne } from './screens/module/EcranModule';
import { EcranParametres } from './screens/parametres/EcranParametres';
import type { ShellMemory } from './useShellMemory';
import './shell.css';

/** Screens every device holds; the team screen is added only where the owner's sharing exists. */
const ECRANS_PRESENTS: ReadonlySet<ScreenKey> = new Set<ScreenKey>([
  'accueil',
  'module',
  'parametres',
  'journal',
  'formation',
  'aide',
  'apropos',
]);
/** The team screen needs the owner's sharing controller, which a collaborator's device never has. */
const ECRANS_AVEC_EQUIPE: ReadonlySet<ScreenKey> = new Set<ScreenKey>([...ECRANS_PRESENTS, 'equipe']);
const BARRE_INFERIEURE = bottomBarItems(catalogue);

/** Raised by every Back button of the shell; anything else may raise it too. */
export const BACK_EVENT = 'korvel-back';
export const BACK_CALENDAR_EVENT = 'korvel-back-cal';

export function demanderRetour(): void {
  window.dispatchEvent(new Event(BACK_EVENT));
}

function calendarOpen(): boolean {
  return document.querySelector('[data-testid^="calendrier-popover-"]') !== null;
}

/** The conflict list the conflict dialog shows while it is not empty. */
export interface ConflitsShell {
  readonly liste: readonly Conflit[];
  readonly onResoudre: (conflit: Conflit, choix: ChoixConflit) => Promise<void>;
  readonly onFermer: () => void;
}

export interface ShellDeTravailProps {
  compte: Account;
  structure: OrganisationIdentity;
  /** Every edit of the identity on the settings screen applies at once to the whole application. */
  onStructureChange: (structure: OrganisationIdentity) => void;
  /** Locks, or on a collaborator's device disconnects. */
  onVerrouiller: () => void;
  /** This window is a collaborator's browser on the owner's network. */
  modeSecondaire?: boolean;
  /** Shown above the header (the Wi-Fi banner of a collaborator's device). */
  banniere?: ReactNode;
  /** A collaborator's device: the module workspaces work on the owner's data. */
  echangeExterne?: EchangeExterne;
  conflits?: ConflitsShell;
  /** Module workspaces work on training records. */
  modeFormation?: boolean;
  /** Turns training mode on or off; on only from the training screen and the record form. */
  onModeFormation?: (actif: boolean) => void;
  /** Counts and messages kept while the shell is unmounted by a lock. */
  memoire: ShellMemory;
  /** The owner's team sharing; absent on a collaborator's device. */
  partage?: OwnerSharing | null;
}

export function ShellDeTravail({
  compte,
  structure,
  onStructureChange,
  onVerrouiller,
  modeSecondaire = false,
  banniere,
  echangeExterne,
  conflits,
  modeFormation = false,
  onModeFormation,
  memoire,
  partage,
}: ShellDeTravailProps) {
  const display = useDisplayPreferences();
  const layout = useWindowLayout();
  const [nav, setNav] = useState<NavigationState>(() => initialNavigation(catalogue[0]?.id ?? ''));
  const navRef = useRef(nav);
  // A sign-in form tall enough to scroll (a first access on a phone) would leave the dashboard scrolled
  // past its top, with the Wi-Fi banner out of sight.
  useLayoutEffect(() => {
    window.scrollTo(0, 0);
  }, []);
  const { comptages, rafraichirComptages } = memoire;
  // The owner's device settles the conflicts of imported packages; a collaborator's brings its own list.
  const messageEquipe = useCallback((message: string) => partage?.update({ message }), [partage]);
  const recompter = useCallback(() => void rafraichirComptages(), [rafraichirComptages]);
  const conflitsPaquet = usePackageConflicts({
    utilisateur: compte.identifiant,
    onMessage: messageEquipe,
    onDonneesModifiees: recompter,
  });
  const conflitsAffiches = conflits ?? conflitsPaquet;
  // The owner's edit that met a collaborator's change is settled in the same dialog, as a Wi-Fi conflict.
  const ajouterConflitPaquet = conflitsPaquet.ajouter;
  const conflitLocal = useCallback(
    (conflit: ConflitLocal) => ajouterConflitPaquet([{ ...conflit, source: 'wifi' }]),
    [ajouterConflitPaquet],
  );
  const [sauvegarde, setSauvegardeState] = useState<OuvertureSauvegarde | null>(null);
  const sauvegardeOuverte = useRef(false);
  // The Back handler reads the ref: it is registered once and must see the dialog as it is now.
  const setSauvegarde = useCallback((ouverture: OuvertureSauvegarde | null) => {
    sauvegardeOuverte.current = ouverture !== null;
    setSauvegardeState(ouverture);
  }, []);

  const droits = useMemo(() => rightsOfRole(compte.role), [compte.role]);
  const access = useMemo(() => ({ droits, secondaire: modeSecondaire }), [droits, modeSecondaire]);

  const update = useCallback((next: NavigationState) => {
    navRef.current = next;
    setNav(next);
  }, []);

  const commit = useCallback(
    ({ etat, effets }: Transition) => {
      update(etat);
      if (effets.includes('defiler-haut')) window.scrollTo(0, 0);
      if (effets.includes('rafraichir-comptages')) void rafraichirComptages();
    },
    [update, rafraichirComptages],
  );

  const ecransPresents = partage && !modeSecondaire ? ECRANS_AVEC_EQUIPE : ECRANS_PRESENTS;
  const naviguer = useCallback(
    (cible: NavigationTarget) => {
      if (cible.type === 'ecran' && !ecransPresents.has(cible.ecran)) return;
      commit(navigate(navRef.current, cible, access));
    },
    [commit, access, ecransPresents],
  );

  const allerA = useCallback(
    (ecran: ScreenKey, reinitialiser = false) => naviguer({ type: 'ecran', ecran, reinitialiser }),
    [naviguer],
  );
  const ouvrirModule = useCallback((moduleId: string) => naviguer({ type: 'module', moduleId }), [naviguer]);

  // The workspace starts afresh on its list when the mode changes, dropping any open form.
  const changerModeFormation = useCallback(
    (actif: boolean) => {
      update(setModuleView(setDirty(navRef.current, false), 'liste'));
      onModeFormation?.(actif);
    },
    [update, onModeFormation],
  );

  const verrouiller = useCallback(() => {
    update(closeMenus(navRef.current));
    onVerrouiller();
  }, [update, onVerrouiller]);

  const onAction = useCallback(
    (action: MenuAction) => {
      if (action.type === 'naviguer') naviguer(action.cible);
      else if (action.type === 'theme') {
        displayPreferences().switchTheme();
        update(closeMenus(navRef.current));
      } else verrouiller();
    },
    [naviguer, update, verrouiller],
  );

  // The Back handler reads the ref: it is registered once and must see the conflicts as they are now.
  const conflitsRef = useRef(conflitsAffiches);
  useEffect(() => {
    conflitsRef.current = conflitsAffiches;
  }, [conflitsAffiches]);

  useEffect(() => {
    const onBack = () => {
      const current = navRef.current;
      const step = backStep({
        calendrierOuvert: calendarOpen(),
        dialogueProtectionOuvert: current.navigationEnAttente !== null,
        dialogueSauvegardeOuvert: sauvegardeOuverte.current,
        conflitsEnAttente: (conflitsRef.current?.liste.length ?? 0) > 0,
        menuOuvert: current.menuPrincipalOuvert || current.menuPlusOuvert,
      });
      if (step === 'fermer-calendrier') window.dispatchEvent(new Event(BACK_CALENDAR_EVENT));
      else if (step === 'fermer-dialogue-protection') update(stayOnForm(current));
      else if (step === 'fermer-dialogue-sauvegarde') setSauvegarde(null);
      else if (step === 'vider-conflits') conflitsRef.current?.onFermer();
      else if (step === 'fermer-menus') update(closeMenus(current));
      else if (step === 'demander-au-module') {
        const notHandled = window.dispatchEvent(new Event(BACK_MODULE_EVENT, { cancelable: true }));
        if (notHandled) commit(goBack(navRef.current));
      }
    };
    window.addEventListener(BACK_EVENT, onBack);
    return () => window.removeEventListener(BACK_EVENT, onBack);
  }, [commit, update, setSauvegarde]);

  // A refresh of the owner's data re-renders the shell: the menus and the sidebar only change with these.
  const menuContext: MenuContext = useMemo(
    () => ({ ...access, modules: catalogue, theme: display.theme, ecransPresents }),
    [access, display.theme, ecransPresents],
  );
  const barreLaterale = useMemo(() => sidebarItems(menuContext), [menuContext]);
  const ecran = screenOf(nav.ecran);
  const barreBasVisible = showsBottomBar(ecran.afficherBarreInferieure, nav, layout.clavierOuvert);
  const position = useMemo(() => ({ ecran: nav.ecran, moduleId: nav.moduleId }), [nav.ecran, nav.moduleId]);

  const classes = ['korvel-shell'];
  if (barreBasVisible) classes.push('korvel-shell-barre-bas');
  if (layout.clavierOuvert) classes.push('korvel-shell-clavier');
  if (nav.barreLateraleMasquee) classes.push('korvel-shell-sans-barre-laterale');

  return (
    <div
      className={classes.join(' ')}
      data-testid="shell-travail"
      data-ecran={nav.ecran}
      data-historique={nav.historique.length}
    >
      {banniere}
      {modeFormation ? <BanniereFormation onQuitter={() => changerModeFormation(false)} /> : null}
      <EnTete
        ecranAccueil={nav.ecran === 'accueil'}
        menuPrincipalOuvert={nav.menuPrincipalOuvert}
        barreLateraleMasquee={nav.barreLateraleMasquee}
        theme={display.theme}
        identifiant={compte.identifiant}
        secondaire={modeSecondaire}
        afficherParametres={droits.peutGererParametres && !modeSecondaire}
        dispositionTelephone={layout.dispositionTelephone}
        cleAjustement={`${compte.id}|${nav.ecran}`}
        redimensionnements={layout.redimensionnements}
        onRetour={demanderRetour}
        onMenu={() => update(toggleMainMenu(navRef.current))}
        onBarreLaterale={() => update(toggleSidebar(navRef.current))}
        onTheme={() => displayPreferences().switchTheme()}
        onParametres={() => allerA('parametres')}
        onVerrouiller={verrouiller}
      />
      {nav.menuPrincipalOuvert ? (
        <MenuTiroir
          testId="drawer-modules"
          cote="gauche"
          libelle="Menu principal"
          sections={mainMenuSections(menuContext)}
          position={position}
          onAction={onAction}
          onFermer={() => update(closeMenus(navRef.current))}
        />
      ) : null}
      <div className="korvel-corps">
        <BarreLaterale
          items={barreLaterale}
          position={position}
          masquee={nav.barreLateraleMasquee}
          onAction={onAction}
        />
        <main className="korvel-principal">
          {ecran.afficherBarreContextuelle ? (
            <BarreContextuelle
              titre={ecran.titreDefaut}
              afficherAccueil={ecran.afficherBoutonAccueil}
              onRetour={demanderRetour}
              onAccueil={() => allerA('accueil', true)}
            />
          ) : null}
          <div className="korvel-contenu" key={nav.visite}>
            {nav.ecran === 'accueil' ? (
              <TableauDeBord
                compte={compte}
                structure={structure}
                droits={droits}
                secondaire={modeSecondaire}
                comptages={comptages}
                alertes={memoire.alertes}
                modules={catalogue}
                onOuvrirModule={ouvrirModule}
                onOuvrirAide={() => allerA('aide')}
                onExemplesCharges={rafraichirComptages}
              />
            ) : null}
            {nav.ecran === 'module' ? (
              <EcranModule
                module={findModule(nav.moduleId)}
                compte={compte}
                structure={structure}
                modeFormation={modeFormation}
                echangeExterne={echangeExterne}
                onDirtyChange={(modifie) => update(setDirty(navRef.current, modifie))}
                onVueChange={(vueModule: VueModule) => update(setModuleView(navRef.current, vueModule))}
                onEntrainerFormulaire={
                  onModeFormation
                    ? (moduleId) => {
                        update(selectModule(navRef.current, moduleId));
                        changerModeFormation(true);
                      }
                    : undefined
                }
                onDonneesModifiees={rafraichirComptages}
                onConflitLocal={modeSecondaire ? undefined : conflitLocal}
              />
            ) : null}
            {nav.ecran === 'parametres' ? (
              <EcranParametres
                compte={compte}
                structure={structure}
                onStructureChange={onStructureChange}
                message={memoire.messageParametres}
                onMessage={memoire.setMessageParametres}
                onDonneesModifiees={rafraichirComptages}
                onSauvegarde={setSauvegarde}
              />
            ) : null}
            {nav.ecran === 'journal' ? (
              <EcranJournal resultat={memoire.resultatJournal} onResultat={memoire.setResultatJournal} />
            ) : null}
            {nav.ecran === 'formation' ? (
              <EcranFormation
                modules={catalogue}
                apprenant={compte.nom_complet}
                onDemarrerPratique={(moduleId) => {
                  changerModeFormation(true);
                  ouvrirModule(moduleId);
                }}
              />
            ) : null}
            {nav.ecran === 'aide' ? (
              <EcranAide
                modules={catalogue}
                onOuvrirModule={ouvrirModule}
                onOuvrirFormation={ecransPresents.has('formation') ? () => allerA('formation') : undefined}
              />
            ) : null}
            {nav.ecran === 'apropos' ? <EcranAPropos /> : null}
            {nav.ecran === 'equipe' && partage ? (
              <EcranEquipe
                partage={partage}
                compte={compte}
                structure={structure}
                onConflitsPaquet={conflitsPaquet.ajouter}
                onDonneesModifiees={recompter}
              />
            ) : null}
          </div>
        </main>
      </div>
      {sauvegarde ? (
        <DialogueSauvegarde
          ouverture={sauvegarde}
          structure={structure}
          identifiant={compte.identifiant}
          onFermer={() => setSauvegarde(null)}
          onTerminee={(message, restauration) => {
            setSauvegarde(null);
            memoire.setMessageParametres(message);
            if (restauration?.structure) onStructureChange(identityFromStored(restauration.structure));
            if (restauration) void rafraichirComptages();
          }}
        />
      ) : null}
      {conflitsAffiches.liste.length > 0 ? (
        <DialogueConflits
          conflits={conflitsAffiches.liste}
          onResoudre={conflitsAffiches.onResoudre}
          onFermer={conflitsAffiches.onFermer}
        />
      ) : null}
      {nav.navigationEnAttente ? (
        <DialogueProtection
          onContinuer={() => update(stayOnForm(navRef.current))}
          onQuitter={() => commit(leaveWithoutSaving(navRef.current))}
        />
      ) : null}
      {nav.menuPlusOuvert ? (
        <MenuTiroir
          testId="drawer-plus"
          cote="droite"
          libelle="Plus"
          sections={plusMenuSections(menuContext)}
          position={position}
          onAction={onAction}
          onFermer={() => update(closeMenus(navRef.current))}
        />
      ) : null}
      {barreBasVisible ? (
        <BarreInferieure
          items={BARRE_INFERIEURE}
          position={position}
          plusOuvert={nav.menuPlusOuvert}
          onAction={onAction}
          onPlus={() => update(togglePlusMenu(navRef.current))}
        />
      ) : null}
    </div>
  );
}
