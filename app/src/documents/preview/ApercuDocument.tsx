// The viewer over a workspace's document request: builds the document for the current orientation and
// runs print, save and open-outside through the same operations as the workspace's own buttons.

import { useMemo } from 'react';
import { shareFileName } from '../export/fileNames';
import { exportDocument, printRequestedDocument } from '../export/workflows';
import { buildDocument } from '../model/buildDocument';
import type { DocumentRequest } from '../model/buildDocument';
import type { DocumentContext } from '../model/context';
import type { Orientation } from '../orientation';
import { renderPdfBase64 } from '../pdf/renderPdf';
import { VisualiseurA4 } from './VisualiseurA4';

export interface ApercuDocumentProps {
  readonly context: DocumentContext;
  /** Its orientation is the one in force for this kind of document. */
  readonly request: DocumentRequest;
  readonly onChangerOrientation: (orientation: Orientation) => void;
  readonly onFermer: () => void;
  /** Puts a line in the workspace's message area. */
  readonly onMessage: (texte: string) => void;
  readonly statutOperation?: string;
  readonly onPartager?: () => Promise<void> | void;
}

export function ApercuDocument({ context, request, onMessage, ...props }: ApercuDocumentProps) {
  const modele = useMemo(() => buildDocument(context, request), [context, request]);
  const exporter = async (ouvrirApres: boolean) =>
    onMessage(await exportDocument(context, request, { ouvrirApres, nowMs: Date.now() }));
  return (
    <VisualiseurA4
      modele={modele}
      typeDocument={request.typeDocument}
      genererPdfBase64={() => renderPdfBase64(modele)}
      nomFichierPdf={shareFileName(context.module, request.orientation)}
      onChangerOrientation={props.onChangerOrientation}
      onImprimer={async () => onMessage(await printRequestedDocument(context, request))}
      onTelechargerPdf={() => exporter(false)}
      onOuvrirExterne={() => exporter(true)}
      onFermer={props.onFermer}
      {...(props.onPartager && { onPartager: props.onPartager })}
      {...(props.statutOperation !== undefined && { statutOperation: props.statutOperation })}
    />
  );
}
