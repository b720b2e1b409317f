/**
 * A record as a save would have stored it: its values inside the envelope every stored record carries
 * (identity, first version, creation and change instants, sample and training flags).
 */
export function storedRecord(
  id: string,
  values: Record<string, unknown>,
  { at = new Date(), training = false }: { at?: Date; training?: boolean } = {},
): Record<string, unknown> {
  const instant = at.toISOString();
  return {
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: 1,
    cree_le: instant,
    modifie_le: instant,
    est_exemple: false,
    est_formation: training,
    ...values,
  };
}
