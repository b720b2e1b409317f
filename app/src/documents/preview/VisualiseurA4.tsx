// The A4 viewer: the document drawn as paper sheets, page by page, with zoom, orientation, full screen,
// and the print, save, share and open-outside actions.

import { useEffect, useRef, useState } from 'react';
import { application } from '../../catalogue';
import { handOffFile } from '../../platform/fileHandOff';
import type { FichierARemettre, ResultatFichier } from '../../platform/fileHandOff';
import { PDF_MEDIA_TYPE } from '../export/exportPdf';
import type { DocumentModel, DocumentType } from '../model/types';
import { orientationName } from '../orientation';
import type { Orientation } from '../orientation';
import { FeuilleA4 } from './FeuilleA4';
import { pageCount, sheetSize } from './pages';
import { useZoom } from './useZoom';
import { zoomPercent } from './zoom';
import './preview.css';

export interface VisualiseurA4Props {
  readonly modele: DocumentModel;
  readonly typeDocument: DocumentType;
  readonly genererPdfBase64: () => Promise<string>;
  /** Name of the shared file: module id, orientation, ".pdf". */
  readonly nomFichierPdf: string;
  readonly onChangerOrientation: (orientation: Orientation) => void;
  readonly onImprimer: () => Promise<void> | void;
  readonly onTelechargerPdf: () => Promise<void> | void;
  readonly onOuvrirExterne: () => Promise<void> | void;
  /** Only for a single record: sends its summary instead of the PDF. */
  readonly onPartager?: () => Promise<void> | void;
  readonly onFermer: () => void;
  /** The workspace's message, shown when the viewer has none of its own. */
  readonly statutOperation?: string;
  /** Where a shared PDF goes; the application's file hand-off unless a test replaces it. */
  readonly remettreFichier?: (fichier: FichierARemettre) => Promise<ResultatFichier>;
}

const ORIENTATIONS: readonly Orientation[] = ['portrait', 'landscape'];

const defaultHandOff = (fichier: FichierARemettre) => handOffFile(fichier, application);

export function VisualiseurA4(props: VisualiseurA4Props) {
  const { modele, typeDocument, onFermer } = props;
  const { orientation, titre } = modele;
  const stage = useRef<HTMLDivElement>(null);
  const sheet = useRef<HTMLDivElement>(null);
  const dialog = useRef<HTMLDivElement>(null);
  const [page, setPage] = useState(0);
  const [pleinEcran, setPleinEcran] = useState(false);
  const [statut, setStatut] = useState('');
  const pages = pageCount(modele.lignes.length, orientation);
  const current = Math.min(page, pages - 1);
  const size = sheetSize(orientation);
  const zoom = useZoom(stage, sheet, size.largeur);

  // A new orientation or a new document starts again from its first page, fitted to the width.
  const [shown, setShown] = useState(`${orientation}|${titre}`);
  if (shown !== `${orientation}|${titre}`) {
    setShown(`${orientation}|${titre}`);
    setPage(0);
    zoom.setMode('width');
  }

  useEffect(() => {
    dialog.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onFermer();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onFermer]);

  const withStatus = async (text: string, action: () => Promise<void> | void) => {
    setStatut(text);
    try {
      await action();
    } finally {
      setStatut('');
    }
  };

  const partager = async () => {
    if (props.onPartager) {
      await props.onPartager();
      return;
    }
    setStatut('Préparation du partage PDF…');
    try {
      const contenuBase64 = await props.genererPdfBase64();
      const resultat = await (props.remettreFichier ?? defaultHandOff)({
        nomFichier: props.nomFichierPdf,
        typeMedia: PDF_MEDIA_TYPE,
        contenuBase64,
        ouvrirApres: false,
      });
      setStatut(
        resultat.ok
          ? `Fichier prêt à partager : ${resultat.chemin || props.nomFichierPdf}`
          : resultat.message,
      );
    } catch {
      setStatut('Partage PDF impossible.');
    }
  };

  const name = orientationName(orientation);
  const message = statut || props.statutOperation || '';
  const frameHeight = Math.ceil(Math.max(size.hauteur, zoom.contentHeight ?? 0) * zoom.zoom);
  return (
    <div className="korvel-voile korvel-a4-voile korvel-no-print">
      <div
        ref={dialog}
        className={`korvel-a4-visualiseur${pleinEcran ? ' korvel-a4-plein-ecran' : ''}`}
        role="dialog"
        aria-modal="true"
        aria-label={`Visualiseur PDF A4 : ${titre}`}
        data-testid="visualiseur-a4-interne"
        data-pdf-source="a4-proportionnel"
        tabIndex={-1}
      >
        <div className="korvel-a4-barre">
          <button
            type="button"
            className="korvel-btn"
            aria-label="Retour à l'écran précédent"
            data-testid="doc-btn-retour"
            onClick={onFermer}
          >
            Retour
          </button>
          <span className="korvel-a4-barre-titre" title={titre}>
            {titre}
          </span>
          <button
            type="button"
            className="korvel-btn"
            aria-label="Fermer le visualiseur documentaire"
            data-testid="fermer-apercu"
            onClick={onFermer}
          >
            Fermer
          </button>
        </div>
        <div className="korvel-a4-barre korvel-a4-barre-zoom">
          <div className="korvel-a4-groupe" role="group" aria-label="Orientation A4">
            {ORIENTATIONS.map((choice) => (
              <button
                key={choice}
                type="button"
                className={`korvel-btn${choice === orientation ? ' korvel-actif' : ''}`}
                aria-pressed={choice === orientation}
                data-testid={`orientation-apercu-${choice}`}
                onClick={() => props.onChangerOrientation(choice)}
              >
                {orientationName(choice)}
              </button>
            ))}
          </div>
          <div className="korvel-a4-groupe">
            <button
              type="button"
              className="korvel-btn"
              aria-label="Zoom arrière"
              data-testid="doc-zoom-moins"
              onClick={() => zoom.step(-1)}
            >
              −
            </button>
            <span className="korvel-a4-zoom" data-testid="doc-zoom-pct">
              {zoomPercent(zoom.zoom)}
            </span>
            <button
              type="button"
              className="korvel-btn"
              aria-label="Zoom avant"
              data-testid="doc-zoom-plus"
              onClick={() => zoom.step(1)}
            >
              +
            </button>
            <button
              type="button"
              className={`korvel-btn${zoom.mode === 'width' ? ' korvel-actif' : ''}`}
              title="Ajuster à la largeur"
              aria-pressed={zoom.mode === 'width'}
              data-testid="doc-zoom-fit"
              onClick={() => zoom.setMode('width')}
            >
              Largeur
            </button>
            <button
              type="button"
              className={`korvel-btn${zoom.mode === 'page' ? ' korvel-actif' : ''}`}
              title="Ajuster à la page entière"
              aria-pressed={zoom.mode === 'page'}
              data-testid="doc-zoom-page"
              onClick={() => zoom.setMode('page')}
            >
              Page
            </button>
            <button
              type="button"
              className="korvel-btn korvel-a4-bouton-plein-ecran"
              data-testid="doc-plein-ecran"
              onClick={() => setPleinEcran((on) => !on)}
            >
              {pleinEcran ? 'Réduire' : 'Plein écran'}
            </button>
          </div>
          <div className="korvel-a4-groupe">
            <button
              type="button"
              className="korvel-btn"
              data-testid="doc-page-prec"
              disabled={current === 0}
              onClick={() => setPage(current - 1)}
            >
              Préc.
            </button>
            <span className="korvel-a4-page" data-testid="doc-page-ind">
              Page {current + 1} / {pages}
            </span>
            <button
              type="button"
              className="korvel-btn"
              data-testid="doc-page-suiv"
              disabled={current === pages - 1}
              onClick={() => setPage(current + 1)}
            >
              Suiv.
            </button>
          </div>
        </div>
        <div ref={stage} className="korvel-a4-scene">
          <div
            className="korvel-a4-cadre"
            style={{ width: Math.ceil(size.largeur * zoom.zoom), height: frameHeight }}
          >
            <div ref={sheet} className="korvel-a4-echelle" style={{ transform: `scale(${zoom.zoom})` }}>
              <FeuilleA4 modele={modele} typeDocument={typeDocument} page={current} />
            </div>
          </div>
        </div>
        <div className="korvel-a4-barre korvel-a4-barre-actions">
          {message ? (
            <span className="korvel-a4-statut" role="status" aria-live="polite">
              {message}
            </span>
          ) : null}
          <button
            type="button"
            className="korvel-btn"
            data-testid="apercu-imprimer"
            onClick={() => withStatus(`Ouverture de la boîte d'impression A4 ${name}…`, props.onImprimer)}
          >
            Imprimer
          </button>
          <button
            type="button"
            className="korvel-btn korvel-btn-primaire"
            data-testid="apercu-telecharger-pdf"
            onClick={() => withStatus(`Enregistrement du PDF A4 ${name}…`, props.onTelechargerPdf)}
          >
            Enregistrer PDF
          </button>
          <button type="button" className="korvel-btn" data-testid="apercu-partager" onClick={partager}>
            Partager
          </button>
          <button
            type="button"
            className="korvel-btn"
            title="Ouvrir dans une application PDF externe (facultatif)"
            data-testid="apercu-ouvrir-externe"
            onClick={() => props.onOuvrirExterne()}
          >
            Externe
          </button>
        </div>
      </div>
    </div>
  );
}
