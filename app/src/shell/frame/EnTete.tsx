// The working shell's header: navigation buttons and the application's name at the left, theme,
// settings and lock at the right.

import { useLayoutEffect, useRef } from 'react';
import { application } from '../../catalogue';
import { Icone } from '../../ui/Icone';
import { fitTitleElement } from '../../accounts';
import type { Theme } from '../preferences/theme';
import { LogoEditeur } from './LogoEditeur';

const HEADER_TITLE_BOUNDS = { minPx: 10, maxPx: 16.5 };

export interface EnTeteProps {
  ecranAccueil: boolean;
  menuPrincipalOuvert: boolean;
  barreLateraleMasquee: boolean;
  theme: Theme;
  identifiant: string;
  secondaire: boolean;
  afficherParametres: boolean;
  dispositionTelephone: boolean;
  /** Changes whenever the title must be fitted again in the next frame. */
  cleAjustement: string;
  /** Changes at every resize or orientation change: the title is fitted at once. */
  redimensionnements: number;
  onRetour: () => void;
  onMenu: () => void;
  onBarreLaterale: () => void;
  onTheme: () => void;
  onParametres: () => void;
  onVerrouiller: () => void;
}

export function EnTete(props: EnTeteProps) {
  const titre = useRef<HTMLSpanElement>(null);
  const { dispositionTelephone, cleAjustement, redimensionnements } = props;

  useLayoutEffect(() => {
    const element = titre.current;
    if (!element) return;
    if (!dispositionTelephone) {
      element.style.fontSize = '';
      element.style.letterSpacing = '';
      return;
    }
    fitTitleElement(element, HEADER_TITLE_BOUNDS);
  }, [dispositionTelephone, redimensionnements]);

  useLayoutEffect(() => {
    const element = titre.current;
    if (!element || !dispositionTelephone) return;
    const frame = requestAnimationFrame(() => fitTitleElement(element, HEADER_TITLE_BOUNDS));
    return () => cancelAnimationFrame(frame);
  }, [dispositionTelephone, cleAjustement]);

  const lockLabel = props.secondaire ? 'Déconnecter la session Wi-Fi' : 'Verrouiller la session';
  const lockTip = props.secondaire
    ? `Déconnexion (${props.identifiant})`
    : `Verrouiller (${props.identifiant})`;

  return (
    <header className="korvel-entete korvel-no-print">
      <div className="korvel-entete-gauche">
        {props.ecranAccueil ? null : (
          <button
            type="button"
            className="korvel-btn korvel-btn-discret korvel-btn-icone korvel-tablet-only"
            data-testid="btn-retour-header"
            aria-label="Retour"
            onClick={props.onRetour}
          >
            <Icone nom="chevron-gauche" />
          </button>
        )}
        <button
          type="button"
          className={`korvel-btn korvel-btn-discret korvel-entete-menu korvel-mobile-tablet-only${props.menuPrincipalOuvert ? ' korvel-entete-menu-ouvert' : ''}`}
          data-testid="bouton-menu-mobile"
          aria-label="Menu principal"
          aria-expanded={props.menuPrincipalOuvert}
          onClick={props.onMenu}
        >
          <Icone nom="menu" />
          <span className="korvel-hide-phone">Modules</span>
        </button>
        <button
          type="button"
          className="korvel-btn korvel-btn-discret korvel-desktop-only"
          data-testid="bouton-barre-laterale"
          onClick={props.onBarreLaterale}
        >
          <Icone nom="menu" />
          {props.barreLateraleMasquee ? 'Afficher menu' : 'Masquer menu'}
        </button>
        <img className="korvel-entete-logo" src="./favicon.svg" alt="" data-testid="logo-app-hdr" />
        <LogoEditeur className="korvel-desktop-only" />
        <span ref={titre} className="korvel-entete-titre" data-testid="titre-app-header">
          {application.nom}
        </span>
      </div>
      <div className="korvel-entete-droite">
        <button
          type="button"
          className="korvel-btn korvel-btn-discret korvel-btn-icone korvel-hide-phone"
          data-testid="bouton-theme"
          aria-label="Changer de thème"
          title="Changer de thème"
          onClick={props.onTheme}
        >
          <Icone nom={props.theme === 'clair' ? 'mode-sombre' : 'mode-clair'} />
        </button>
        {props.afficherParametres ? (
          <button
            type="button"
            className="korvel-btn korvel-btn-discret korvel-btn-icone korvel-hide-phone"
            data-testid="bouton-parametres"
            aria-label="Paramètres"
            title="Paramètres"
            onClick={props.onParametres}
          >
            <Icone nom="parametres" />
          </button>
        ) : null}
        <button
          type="button"
          className="korvel-btn korvel-btn-discret korvel-btn-icone"
          data-testid="bouton-verrouiller"
          aria-label={lockLabel}
          title={lockTip}
          onClick={props.onVerrouiller}
        >
          <Icone nom="cadenas" />
        </button>
      </div>
    </header>
  );
}
