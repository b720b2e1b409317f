// The QR code as an SVG picture in a data URL: a white square with a 4-module quiet zone and one path
// of unit squares for the dark modules.

import { encodeText } from './codewords';
import { buildMatrix, type QrModules } from './matrix';

const QUIET_ZONE = 4;
export const QR_DEFAULT_SIZE_PX = 220;

export interface QrCode {
  /** Version 1 to 8. */
  readonly version: number;
  /** Side in modules, quiet zone excluded. */
  readonly size: number;
  readonly modules: QrModules;
  /** The UTF-8 bytes the code holds (at most 192: a longer text is cut). */
  readonly bytes: Uint8Array;
}

export function qrCode(text: string): QrCode {
  const { version, bytes, codewords } = encodeText(text);
  const modules = buildMatrix(version, codewords);
  return { version: version.numero, size: modules.length, modules, bytes };
}

export function qrSvg(code: Pick<QrCode, 'size' | 'modules'>, sizePx: number): string {
  const side = code.size + 2 * QUIET_ZONE;
  let path = '';
  code.modules.forEach((row, r) => {
    row.forEach((dark, c) => {
      if (dark) path += `M${c + QUIET_ZONE} ${r + QUIET_ZONE}h1v1h-1z`;
    });
  });
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${sizePx}" height="${sizePx}" ` +
    `viewBox="0 0 ${side} ${side}" shape-rendering="crispEdges">` +
    `<rect width="${side}" height="${side}" fill="#FFFFFF"/>` +
    `<path d="${path}" fill="#111318"/></svg>`
  );
}

/** The QR code of `text` as "data:image/svg+xml;charset=utf-8," + the URI-encoded SVG. */
export function qrCodeDataUrl(text: string, sizePx: number = QR_DEFAULT_SIZE_PX): string {
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(qrSvg(qrCode(text), sizePx))}`;
}
