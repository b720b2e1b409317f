// PBKDF2-HMAC-SHA-256 driven through the host's C++ key-derivation library compiled to WebAssembly.
// The module prepares up to four output blocks (lanes) and runs their iterations; this side lays out
// the inputs, splits the iterations into short calls and assembles the outputs.

export interface Pbkdf2Exports {
  memory: WebAssembly.Memory;
  input_area(): number;
  input_capacity(): number;
  output_area(): number;
  lane_start(
    lane: number,
    passwordOffset: number,
    passwordSize: number,
    saltOffset: number,
    saltSize: number,
    blockNumber: number,
  ): number;
  lane_iterate(lane: number, count: number): number;
  lane_output(lane: number): number;
  /** Only in the module built with SIMD: all four lanes at once. */
  lanes_iterate?(count: number): void;
}

export interface DerivationRequest {
  password: Uint8Array;
  salt: Uint8Array;
}

export const LANE_COUNT = 4;
const BLOCK_BYTES = 32;
/**
 * Iterations per call into the module. V8 replaces a WebAssembly function by its optimised code
 * between calls only: one call running 600,000 iterations would stay on the first, slow tier.
 */
export const ITERATIONS_PER_CALL = 1000;
const MAX_ITERATIONS = 0xffff_ffff;

interface BlockTask {
  request: number;
  blockNumber: number;
}

function checkParameters(iterations: number, length: number): void {
  if (!Number.isInteger(iterations) || iterations < 1 || iterations > MAX_ITERATIONS) {
    throw new RangeError(`PBKDF2: invalid iteration count ${iterations}`);
  }
  if (!Number.isInteger(length) || length < 1) throw new RangeError(`PBKDF2: invalid length ${length}`);
}

function blockTasks(requestCount: number, length: number): BlockTask[] {
  const blocks = Math.ceil(length / BLOCK_BYTES);
  const tasks: BlockTask[] = [];
  for (let request = 0; request < requestCount; request += 1) {
    for (let blockNumber = 1; blockNumber <= blocks; blockNumber += 1) tasks.push({ request, blockNumber });
  }
  return tasks;
}

function startLanes(
  module: Pbkdf2Exports,
  group: readonly BlockTask[],
  requests: readonly DerivationRequest[],
) {
  const memory = new Uint8Array(module.memory.buffer);
  const input = module.input_area();
  const capacity = module.input_capacity();
  let offset = 0;
  group.forEach(({ request, blockNumber }, lane) => {
    const { password, salt } = requests[request]!;
    if (offset + password.length + salt.length > capacity) {
      throw new RangeError('PBKDF2: password and salt too long');
    }
    memory.set(password, input + offset);
    memory.set(salt, input + offset + password.length);
    const started = module.lane_start(
      lane,
      offset,
      password.length,
      offset + password.length,
      salt.length,
      blockNumber,
    );
    if (started !== 1) throw new Error('PBKDF2: the module refused the input');
    offset += password.length + salt.length;
  });
}

function iterate(module: Pbkdf2Exports, laneCount: number, iterations: number): void {
  const together = laneCount > 1 ? module.lanes_iterate?.bind(module) : undefined;
  for (let remaining = iterations - 1; remaining > 0; remaining -= ITERATIONS_PER_CALL) {
    const count = Math.min(ITERATIONS_PER_CALL, remaining);
    if (together) {
      together(count);
    } else {
      for (let lane = 0; lane < laneCount; lane += 1) module.lane_iterate(lane, count);
    }
  }
}

function laneOutput(module: Pbkdf2Exports, lane: number): Uint8Array {
  module.lane_output(lane);
  const start = module.output_area() + lane * BLOCK_BYTES;
  return new Uint8Array(module.memory.buffer, start, BLOCK_BYTES);
}

/**
 * The derived keys of `length` bytes, one per request, in request order. Blocks run four at a time
 * in the module's lanes when it has them; a lone block runs on its own, which is quicker than a
 * four-lane step.
 */
export function deriveWithModule(
  module: Pbkdf2Exports,
  requests: readonly DerivationRequest[],
  iterations: number,
  length: number,
): Uint8Array[] {
  checkParameters(iterations, length);
  const keys = requests.map(() => new Uint8Array(length));
  const tasks = blockTasks(requests.length, length);
  for (let first = 0; first < tasks.length; first += LANE_COUNT) {
    const group = tasks.slice(first, first + LANE_COUNT);
    startLanes(module, group, requests);
    iterate(module, group.length, iterations);
    group.forEach(({ request, blockNumber }, lane) => {
      const offset = (blockNumber - 1) * BLOCK_BYTES;
      keys[request]!.set(laneOutput(module, lane).subarray(0, length - offset), offset);
    });
  }
  return keys;
}
