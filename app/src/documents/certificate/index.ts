export { generateCertificate, renderCertificateBase64 } from './generate';
export { certificateDefinition } from './definition';
export { ISSUER, svgDataUrl } from './issuer';
export {
  BRAND,
  ISSUE_PLACE,
  certificateFileName,
  certificateRows,
  certificateStatement,
  certificateTitle,
  isDiploma,
  noteOf,
  sheetStatement,
} from './texts';
export type { CertificateRequest } from './texts';
